// The per-frame stage of the ink pipeline: advances the effect clock and the pulse envelope,
// resolves the look, renders the turbulence texture and composites the finished picture into the
// host framebuffer. Runs on every frame, after the field rebuild when there was one.
#pragma once

#include "effect/frame/frame_uniforms.h"
#include "gl/gl_api.h"

namespace fx {
class GlState;
class ShaderProgram;
class RenderTarget;
}  // namespace fx

namespace plumora {

struct InkResources;
struct PlumoraParams;
struct CompositeRegion;
struct InkSizes;
struct PixelRect;

// What the per-frame stage reads besides the frame's parameters.
struct InkFrameInput {
  const InkSizes* sizes = nullptr;  // frame, mask and turbulence sizes of this frame
  // Line baselines and cap tops (Line 1, Line 1, Line 2, Line 2) and the top of the title block,
  // frame heights (y up), as left by the last title placement.
  const float* lineY = nullptr;
  float blockTop = 0.5f;
  // How far the title moved since the fields were built, frame uv: they are read at uv - this.
  float fieldShift[2] = {0.0f, 0.0f};
  float dtSeconds = 0.0f;  // the frame's time step
  bool newBeat = false;    // a beat started on this frame
  // The warm-up at instantiation: the composite variants the frame uses are built before it
  // draws, rather than in the background, and the composite's uniforms are handed back.
  bool buildVariantsNow = false;
  MainUniforms* compositeUniforms = nullptr;  // receives the composite's uniforms when not null
};

// Returns the frame geometry of `sizes` (frame, aspect, mask height, turbulence size); the line
// positions and the field shift keep their defaults for the caller to fill.
InkFrameGeometry frameGeometryOf(const InkSizes& sizes);

// Sets every uniform of "ink_turb" by its row of kTurbUniformFields through the program's location
// cache, skipping names the program lacks. The program must be current. Allocates nothing once
// the cache is warm.
void setTurbUniforms(fx::ShaderProgram& program, const TurbUniforms& u);

// Sets the samplers of kCompositeSamplers to their units and every uniform of "ink_main" by its
// row of kMainUniformFields, as setTurbUniforms.
void setMainUniforms(fx::ShaderProgram& program, const MainUniforms& u);

// Binds the composite's textures on the units of kCompositeSamplers: the five fields of `res`,
// then `glow` and `paper` (0 for none).
void bindCompositeTextures(fx::GlState& gl, const InkResources& res, GLuint glow, GLuint paper);

// Unbinds the units of kCompositeSamplers from the highest down to unit 1, which is left active;
// unit 0 keeps the letter distance field until endFrame.
void unbindCompositeTextures(fx::GlState& gl);

// Draws the neon style's glow: the title's lines by inkMain (its glow pass) into glowA, whose
// texel is a fixed share of the frame height (ink::kGlowRows, glowColumns), then the inkGlow blur
// across into glowB and down back into glowA, which it leaves bound to unit 5 for the composite.
// Needs the field textures on units 0 to 4 and blending off; the targets are made on first use.
// lineWidthPx is the lines' width before the composite's 1 px floor (ink::lineWidthPx), which the
// glow's size and strength follow. With `area` (frame pixels, the composite region's glow rows:
// where the glow can be other than 0) the targets are cleared and the passes drawn only there;
// null: over the whole targets. Returns false, drawing nothing, when a target cannot be made.
bool renderNeonGlow(fx::GlState& gl, fx::ShaderProgram& inkMain, fx::ShaderProgram& inkGlow,
                    fx::RenderTarget& glowA, fx::RenderTarget& glowB, int frameW, int frameH,
                    const MainUniforms& u, float lineWidthPx, const PixelRect* area = nullptr);

// Bakes the paper texture (R32F, frame size) with inkPaper into `paper` when the target is new or
// the seed moved from bakedSeed (then updated); false when the target cannot be made. Returns
// with `paper` bound as the target when it baked.
bool bakePaper(fx::GlState& gl, fx::RenderTarget& paper, fx::ShaderProgram& inkPaper,
               float& bakedSeed, int frameW, int frameH, const MainUniforms& u);

// Draws the composite into the bound host framebuffer, piece by piece of the region
// (compositePieces): each kind of piece by the variant of the layers that can show in it
// (pieceLayers; the general program until it is ready) under scissors, the background-only pass
// where none can, a region that is one piece over the whole frame without a scissor. Pixels are
// those of the full program alone in every case.
void drawCompositePasses(fx::GlState& gl, InkResources& res, const MainUniforms& u,
                         const CompositeRegion& region, int frameW, int frameH);

// Draws one frame from built fields: clock and envelope, resolveLook, the composite region, the
// turbulence pass into res.turbulence over the texels the composite reads, the paper bake when
// needed, the neon glow in that style, the composite with blending off into the host framebuffer
// (viewport 0, 0, W, H), then unbindCompositeTextures. Needs the frame begun on `gl`, the programs
// built and the field targets filled. When the turbulence texture cannot be created the passes
// are skipped (the clock still advances) and the function returns false, leaving the host's
// picture untouched.
bool renderInkFrame(fx::GlState& gl, InkResources& res, const InkFrameInput& input,
                    const PlumoraParams& params, InkClock& clock);

}  // namespace plumora
