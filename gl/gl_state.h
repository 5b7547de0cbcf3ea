// GlState: the per-instance GL state tracker. Owns the empty vertex array used for attribute-less
// full-screen draws, remembers the host's framebuffer for the frame, records which texture units
// were used, and hands the context back in the host's default state at the end of every frame.
#pragma once

#include <cstdint>

#include "gl/gl_api.h"

namespace fx {

class RenderTarget;

class GlState {
 public:
  GlState() = default;
  GlState(const GlState&) = delete;
  GlState& operator=(const GlState&) = delete;
  ~GlState();

  GLuint vertexArray = 0;      // empty VAO (no attributes, no buffer); 0 when not created
  GLuint hostFramebuffer = 0;  // the framebuffer the host named for this frame
  GLuint hostVertexArray = 0;  // the vertex array the host had bound when the frame began
  int highestUnit = -1;        // highest unit bound through bindTexture this frame; -1 for none
  uint32_t arrayUnits = 0;     // bit u set when a 2D array texture was bound on unit u
  bool blendOn = false;        // blending switched on by one of the presets below
  bool scissorOn = false;      // the scissor test switched on by scissor()

  // Units whose sampler-object binding guardCachedPasses neutralises: every unit the pipeline
  // binds a texture on.
  static constexpr int kGuardedUnits = 8;
  // What guardCachedPasses found and endFrame puts back. Sampler objects are not part of the
  // default state a host must hand over, so a host may legally leave them bound.
  bool leftoversGuarded = false;            // guardCachedPasses ran this frame
  GLuint hostSamplers[kGuardedUnits] = {};  // the host's sampler object on each unit; 0 for none
  GLint hostPolygonMode = GL_FILL;          // the host's polygon mode (front and back)
  // The host's scissor box, read by the first scissor() of a frame and put back by noScissor and
  // endFrame: the box is the host's even while its test is off.
  bool scissorBoxSaved = false;
  GLint hostScissorBox[4] = {0, 0, 0, 0};

  // Creates the empty vertex array if there is none; true when one exists afterwards.
  bool createVertexArray();
  // Deletes the vertex array if present and zeroes its name. Safe twice.
  void deleteVertexArray();

  // Starts a frame: stores the host framebuffer, reads the host's vertex array (a host may draw
  // with its own bound, and expects it back; the frame's one query besides the viewport),
  // forgets used units, and puts the pipeline state
  // every internal pass depends on in place whatever the host left: scissor, culling, depth and
  // stencil tests, blending, logic op, alpha-to-coverage and rasterizer discard off, all colour
  // channels written.
  void beginFrame(GLuint hostFramebuffer);
  // Readies the context for passes whose result outlives the frame (a field rebuild, a paper bake):
  // sampler objects the host left on the guarded units would override the textures' filtering and
  // wrapping, and a line or point polygon mode would draw only the triangles' edges, and either
  // would stay in the cached textures. On its first call in a frame it reads those bindings and the
  // polygon mode (the only queries, made on frames that rebuild or bake, never on a steady one),
  // unbinds the samplers and sets GL_FILL; endFrame puts back what it found.
  void guardCachedPasses();
  // Binds texture to target on GL_TEXTURE0 + unit and leaves that unit active.
  void bindTexture(int unit, GLuint texture, GLenum target = GL_TEXTURE_2D);
  // Binds the target's framebuffer and sets the viewport to its colour texture's size.
  void bindTarget(const RenderTarget& target);
  // Binds the host framebuffer and sets the viewport to (0, 0, width, height).
  void bindHost(int width, int height);
  // Draws one triangle of three attribute-less vertices covering the viewport.
  void drawFullscreen();

  // Blend presets; each enables GL_BLEND with GL_FUNC_ADD unless it says otherwise.
  void blendPremultipliedOver();  // colour ONE, 1-SRC_ALPHA; alpha ONE, 1-SRC_ALPHA
  void blendAdditive();           // colour ONE, ONE; alpha ZERO, ONE
  void blendStraightOver();       // colour SRC_ALPHA, 1-SRC_ALPHA; alpha ONE, 1-SRC_ALPHA
  // Colour ADD and alpha MAX, both ONE, ONE: coverage sums up, the alpha keeps the largest value.
  void blendSumColorMaxAlpha();
  // When a preset enabled blending: disables GL_BLEND and puts the equation and factors back to
  // the host default (ADD, ONE/ZERO). Clears blendOn in any case.
  void disableBlend();

  // Limits the following draws to the rectangle (x, y, width, height) of the bound framebuffer,
  // in pixels (y up). The first call of a frame reads the host's scissor box (one query, on
  // frames that draw under a scissor only).
  void scissor(int x, int y, int width, int height);
  // Turns the scissor test off and puts the host's box back when scissor() changed it.
  void noScissor();

  // Restores the host-facing state (the pipeline state of beginFrame stays as the host default):
  // blending and scissor test off (ADD, ONE/ZERO), the host's scissor box, the sampler objects and
  // polygon mode guardCachedPasses found, every used unit unbound, unit 0 active, program and
  // array buffer 0, the host's vertex array and framebuffer bound. The viewport is the caller's to
  // restore.
  void endFrame();
};

}  // namespace fx
