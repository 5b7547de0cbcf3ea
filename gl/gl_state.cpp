// GlState: attribute-less full-screen draws, blend presets and the end-of-frame restore.
#include "gl/gl_state.h"

#include <cassert>

#include "gl/render_target.h"

namespace fx {

// Only checks, and only in debug builds: the destructor makes no GL call, so deleteVertexArray
// must run first.
GlState::~GlState() {
  assert(vertexArray == 0 && "GlState destroyed without deleteVertexArray() while GL was current");
}

bool GlState::createVertexArray() {
  // Generates at most once; returns false only when no name could be generated.
  if (vertexArray == 0) glGenVertexArrays(1, &vertexArray);
  return vertexArray != 0;
}

void GlState::deleteVertexArray() {
  if (vertexArray != 0) glDeleteVertexArrays(1, &vertexArray);
  vertexArray = 0;
}

// Records the host's framebuffer and vertex array for endFrame, then puts the capabilities the
// internal passes rely on into fixed states.
void GlState::beginFrame(GLuint framebuffer) {
  hostFramebuffer = framebuffer;
  GLint vertexArrayBinding = 0;
  glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vertexArrayBinding);
  hostVertexArray = static_cast<GLuint>(vertexArrayBinding);
  // -1 means no unit has been bound this frame, so endFrame's unbind loop runs zero times.
  highestUnit = -1;
  // Whatever the host left on would apply to our internal passes too: a scissor or a masked
  // channel during a field rebuild caches broken fields for every later frame. Set without
  // asking first, so the frame makes no query: the host gets exactly this back at endFrame.
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_STENCIL_TEST);
  glDisable(GL_BLEND);
#ifndef __EMSCRIPTEN__
  // WebGL2 has no logic op: there the call is an INVALID_ENUM every frame, which the next frame
  // takes for the host's error and raises again.
  glDisable(GL_COLOR_LOGIC_OP);
#endif
  glDisable(GL_SAMPLE_ALPHA_TO_COVERAGE);
  glDisable(GL_RASTERIZER_DISCARD);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  blendOn = false;
  scissorOn = false;
  scissorBoxSaved = false;
  leftoversGuarded = false;
}

// Runs at most once per frame: for each guarded unit it saves the host's sampler and unbinds it,
// then forces fill mode, so endFrame can put both back.
void GlState::guardCachedPasses() {
  if (leftoversGuarded) return;
  leftoversGuarded = true;
  GLint keptUnit = GL_TEXTURE0;
  glGetIntegerv(GL_ACTIVE_TEXTURE, &keptUnit);
  for (int unit = 0; unit < kGuardedUnits; ++unit) {
    hostSamplers[unit] = 0;
    // Without glBindSampler the saved sampler stays 0, so endFrame binds nothing on that unit.
    if (glBindSampler == nullptr) continue;  // a driver without sampler objects
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
    GLint sampler = 0;
    glGetIntegerv(GL_SAMPLER_BINDING, &sampler);
    hostSamplers[unit] = static_cast<GLuint>(sampler);
    if (sampler != 0) glBindSampler(static_cast<GLuint>(unit), 0);
  }
  glActiveTexture(static_cast<GLenum>(keptUnit));
  // Front and back; a core context keeps them equal.
  GLint modes[2] = {GL_FILL, GL_FILL};
  if (glPolygonMode != nullptr) glGetIntegerv(GL_POLYGON_MODE, modes);
  hostPolygonMode = modes[0];
  if (hostPolygonMode != GL_FILL) glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
}

void GlState::bindTexture(int unit, GLuint texture, GLenum target) {
  // arrayUnits is a 32-bit mask, so only units 0 to 31 are accepted; release builds skip others
  // without binding.
  assert(unit >= 0 && unit < 32 && "texture unit outside the 32 units the tracker records");
  if (unit < 0 || unit >= 32) return;
  glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
  glBindTexture(target, texture);
  if (target == GL_TEXTURE_2D_ARRAY) arrayUnits |= 1u << unit;
  if (unit > highestUnit) highestUnit = unit;
}

void GlState::bindTarget(const RenderTarget& target) {
  glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
  glViewport(0, 0, target.color.width, target.color.height);
}

void GlState::bindHost(int width, int height) {
  glBindFramebuffer(GL_FRAMEBUFFER, hostFramebuffer);
  glViewport(0, 0, width, height);
}

void GlState::drawFullscreen() {
  // Draws three vertices from the plug-in's own vertex array as a single triangle.
  glBindVertexArray(vertexArray);
  glDrawArrays(GL_TRIANGLES, 0, 3);
}

void GlState::blendPremultipliedOver() {
  glEnable(GL_BLEND);
  glBlendEquation(GL_FUNC_ADD);
  // Premultiplied over: result = source + destination * (1 - source alpha), for colour and alpha
  // alike.
  glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  blendOn = true;
}

void GlState::blendAdditive() {
  glEnable(GL_BLEND);
  glBlendEquation(GL_FUNC_ADD);
  // Adds source colour to destination colour, while the factors ZERO and ONE leave destination
  // alpha unchanged.
  glBlendFuncSeparate(GL_ONE, GL_ONE, GL_ZERO, GL_ONE);
  blendOn = true;
}

void GlState::blendStraightOver() {
  glEnable(GL_BLEND);
  glBlendEquation(GL_FUNC_ADD);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  blendOn = true;
}

void GlState::blendSumColorMaxAlpha() {
  glEnable(GL_BLEND);
  glBlendEquationSeparate(GL_FUNC_ADD, GL_MAX);
  // Colour is summed (ONE, ONE with add), and alpha takes the larger of the two.
  glBlendFunc(GL_ONE, GL_ONE);
  blendOn = true;
}

void GlState::disableBlend() {
  // GL is touched only when a preset turned blending on, and is reset to add with ONE, ZERO, which
  // writes the source unchanged.
  if (blendOn) {
    glDisable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    glBlendFunc(GL_ONE, GL_ZERO);
  }
  blendOn = false;
}

void GlState::scissor(int x, int y, int width, int height) {
  // The host's box is read once per frame, before the first change, so later scissor calls cannot
  // overwrite the saved box.
  if (!scissorBoxSaved) {
    glGetIntegerv(GL_SCISSOR_BOX, hostScissorBox);
    scissorBoxSaved = true;
  }
  glEnable(GL_SCISSOR_TEST);
  glScissor(x, y, width, height);
  scissorOn = true;
}

void GlState::noScissor() {
  glDisable(GL_SCISSOR_TEST);
  if (scissorBoxSaved) {
    glScissor(hostScissorBox[0], hostScissorBox[1], hostScissorBox[2], hostScissorBox[3]);
  }
  scissorOn = false;
}

void GlState::endFrame() {
  // Puts back the saved host box whenever one was saved, even if scissoring was already turned
  // off.
  if (scissorOn || scissorBoxSaved) noScissor();
  scissorBoxSaved = false;
  if (leftoversGuarded) {
    if (hostPolygonMode != GL_FILL)
      glPolygonMode(GL_FRONT_AND_BACK, static_cast<GLenum>(hostPolygonMode));
    for (int unit = 0; unit < kGuardedUnits; ++unit) {
      if (hostSamplers[unit] != 0) glBindSampler(static_cast<GLuint>(unit), hostSamplers[unit]);
    }
    leftoversGuarded = false;
  }
  // Blending is reset without checking blendOn, because beginFrame disabled it and the host gets
  // exactly that back.
  glDisable(GL_BLEND);
  glBlendEquation(GL_FUNC_ADD);
  glBlendFunc(GL_ONE, GL_ZERO);
  blendOn = false;
  // Unbinds from the highest used unit down to 0, clearing the 2D target on each and the array
  // target where marked.
  for (int unit = highestUnit; unit >= 0; --unit) {
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
    glBindTexture(GL_TEXTURE_2D, 0);
    if (arrayUnits & (1u << unit)) glBindTexture(GL_TEXTURE_2D_ARRAY, 0);
  }
  arrayUnits = 0;
  glActiveTexture(GL_TEXTURE0);
  highestUnit = -1;
  // Program and array buffer are set to 0 rather than restored; vertex array and framebuffer go
  // back to the host values taken in beginFrame.
  glUseProgram(0);
  glBindVertexArray(hostVertexArray);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glBindFramebuffer(GL_FRAMEBUFFER, hostFramebuffer);
}

}  // namespace fx
