#include "effect/ink_pipeline.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "effect/field_passes.h"
#include "effect/frame_uniforms.h"
#include "effect/ink_frame.h"
#include "effect/ink_main_variants.h"
#include "effect/ink_resources.h"
#include "effect/ink_sizes.h"
#include "effect/plumora.h"
#include "gl/gl_state.h"
#include "gl/render_target.h"
#include "shell/frame_context.h"
#include "shell/host_log.h"
#include "text/coverage_mask.h"
#include "text/text_layout.h"

namespace plumora {

struct InkPipelineState {
  InkResources res;
  FieldCache cache;
  InkClock clock;
  uint64_t skippedFrames = 0;
  // Set once a missing render target has been reported; cleared by the next frame that draws, so
  // a failure that lasts is reported once and a new one after a recovery again.
  bool targetFailureReported = false;
};

namespace {

// Frame extents beyond this are treated as this (pixels); the sizes saturate far below it.
constexpr uint32_t kLargestExtent = 1u << 16;

int extentOf(uint32_t pixels) {
  return static_cast<int>(std::min(pixels, kLargestExtent));
}

// Reports a frame skipped for a missing render target, once per lasting failure. Formats into a
// fixed buffer: this runs on the frame path.
void reportMissingTarget(InkPipelineState& s, const char* what, int width, int height) {
  if (s.targetFailureReported) return;
  s.targetFailureReported = true;
  char message[200];
  std::snprintf(message, sizeof message,
                "[REZOV] %s (%dx%d) could not be created; frames are skipped until it can", what,
                width, height);
  fx::reportFailure(message);
}

// Renders the coverage mask and the distance fields for key. Returns false, drawing nothing,
// when one of the render targets cannot be created; the fields then stay dirty.
bool rebuildFields(fx::GlState& gl, InkPipelineState& s, const FieldKey& key,
                   const Plumora& effect) {
  InkResources& res = s.res;
  const int maskW = key.maskW;
  const int maskH = key.maskH;
  // An empty target has no framebuffer: binding it would bind the default framebuffer, and a clear
  // there is not limited by the viewport. Nothing is bound before every target exists.
  if (!prepareFieldTargets(res, maskW, maskH)) {
    ++s.cache.failedRebuilds;
    return false;
  }
  FieldPassCounts counts;

  gl.bindTarget(res.coverageMask);
  static constexpr GLfloat kTransparent[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  fx::glClearBufferfv(GL_COLOR, 0, kTransparent);

  const fx::TitleInput title = titleInputOf(effect, maskW, maskH);
  if (fx::placeTitle(title, res.atlas, res.mesh, s.cache.placement) > 0) {
    fx::drawCoverageMask(gl, res.inkMask, res.mesh, res.atlas, maskW, maskH);
    counts.glyphDraws = 1;
  }

  renderDistanceFields(gl, res, maskW, maskH, counts);
  releaseFieldTemporaries(res);

  s.cache.key = key;
  s.cache.dirty = false;
  s.cache.lastRebuild = counts;
  ++s.cache.rebuilds;
  return true;
}

}  // namespace

InkPipeline::InkPipeline() : state(std::make_unique<InkPipelineState>()) {}

InkPipeline::~InkPipeline() = default;

bool InkPipeline::create() {
  const bool built = createInkResources(state->res, defaultInkProgramSources());
  state->cache.dirty = true;
  return built;
}

void InkPipeline::release() {
  releaseInkResources(state->res);
  state->cache.placement.loadedFont = -1;
}

void InkPipeline::render(fx::GlState& gl, const fx::FrameContext& frame, const Plumora& effect) {
  InkPipelineState& s = *state;
  const InkSizes sizes = inkSizes(extentOf(frame.width), extentOf(frame.height));
  const FieldKey key = fieldKeyOf(effect, sizes.maskW, sizes.maskH);
  if ((s.cache.dirty || key != s.cache.key) && !rebuildFields(gl, s, key, effect)) {
    reportMissingTarget(s, "a render target of the distance fields", sizes.maskW, sizes.maskH);
    // The host's picture stays as it was; the animation keeps its pace for the next frame.
    advanceInkClock(s.clock, effect.param(Plumora::kFlowSpeed), frame.dt, frame.newBeat);
    ++s.skippedFrames;
    return;
  }
  InkFrameInput input;
  input.sizes = &sizes;
  input.lineY = s.cache.placement.lineY;
  input.blockTop = s.cache.placement.blockTop;
  input.dtSeconds = frame.dt;
  input.newBeat = frame.newBeat;
  if (!renderInkFrame(gl, s.res, input, effect, s.clock)) {
    reportMissingTarget(s, "the turbulence render target", sizes.turbW, sizes.turbH);
    ++s.skippedFrames;
    return;
  }
  s.targetFailureReported = false;
}

namespace {

// The general program, drawn on two pixels with the units bound as a frame binds them: the driver
// compiles a program per combination of target format and bound texture formats, so each
// combination a first style switch meets is drawn once. glowSource is the texture on unit 5
// (0 outside the neon style).
void warmGeneral(fx::GlState& gl, InkResources& res, const MainUniforms& u, GLuint glowSource,
                 bool glowPass, int width, int height) {
  gl.bindTexture(5, glowSource);
  gl.scissor(0, 0, 2, 2);
  res.inkMain.use();
  setMainUniforms(res.inkMain, u);
  fx::glUniform1i(res.inkMain.uniformLocation("uGlowPass"), glowPass ? 1 : 0);
  gl.drawFullscreen();
  gl.noScissor(width, height);
}

}  // namespace

bool InkPipeline::warm(fx::GlState& gl, int width, int height, const Plumora& effect) {
  InkPipelineState& s = *state;
  if (width <= 0 || height <= 0) return false;
  GLint hostFramebuffer = 0;
  GLint hostViewport[4] = {0, 0, width, height};
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &hostFramebuffer);
  glGetIntegerv(GL_VIEWPORT, hostViewport);

  const InkSizes sizes =
      inkSizes(extentOf(static_cast<uint32_t>(width)), extentOf(static_cast<uint32_t>(height)));
  // Odd sizes: the driver also compiles apart for power-of-two textures.
  fx::RenderTarget frame, glowA, glowB;
  frame.create(sizes.width, sizes.height, GL_RGBA8, GL_NEAREST, GL_CLAMP_TO_EDGE);
  glowA.create(18, 14, GL_RGBA16F, GL_LINEAR, GL_CLAMP_TO_EDGE);
  glowB.create(18, 14, GL_RGBA16F, GL_LINEAR, GL_CLAMP_TO_EDGE);
  bool warmed = false;
  if (!frame.empty() && !glowA.empty() && !glowB.empty()) {
    InkResources& res = s.res;
    const InkParams params = inkParamsOf(effect);
    const ResolvedLook look = resolveLook(effect);
    InkFrameGeometry geometry;
    geometry.width = sizes.width;
    geometry.height = sizes.height;
    geometry.aspect = sizes.aspect;
    geometry.maskH = sizes.maskH;
    InkClock clock = s.clock;  // the instance's clock does not move
    const MainUniforms u = mainUniforms(params, look, geometry, clock);
    res.mainVariants.buildNow(compositeLayers(u));
    res.mainVariants.buildNow(backgroundLayers(u));
    if (u.style == 5) res.mainVariants.buildNow(glowSourceLayers(u));

    gl.beginFrame(frame.framebuffer);
    const FieldKey key = fieldKeyOf(effect, sizes.maskW, sizes.maskH);
    if ((!s.cache.dirty && key == s.cache.key) || rebuildFields(gl, s, key, effect)) {
      InkFrameInput input;
      input.sizes = &sizes;
      input.lineY = s.cache.placement.lineY;
      input.blockTop = s.cache.placement.blockTop;
      if (renderInkFrame(gl, res, input, effect, clock)) {
        // The frame left its textures unbound; bind them again for the general program.
        gl.bindTexture(0, res.letterSdf.color.name);
        gl.bindTexture(1, res.lean.color.name);
        gl.bindTexture(2, res.depth.color.name);
        gl.bindTexture(3, res.turbulence.color.name);
        gl.bindTexture(4, res.open.color.name);
        gl.bindTexture(6, u.transparent != 1 && u.grain > 0.0f ? res.paper.color.name : 0);
        gl.bindHost(sizes.width, sizes.height);
        warmGeneral(gl, res, u, 0, false, width, height);
        warmGeneral(gl, res, u, glowB.color.name, false, width, height);
        // The neon style's passes: the glow source into a half-float target, then its blur.
        gl.bindTarget(glowA);
        warmGeneral(gl, res, u, 0, true, width, height);
        gl.bindTarget(glowB);
        gl.bindTexture(5, glowA.color.name);
        res.inkGlow.use();
        fx::glUniform1i(res.inkGlow.uniformLocation("uSrc"), 5);
        gl.drawFullscreen();
        for (int unit = 6; unit >= 1; --unit) gl.bindTexture(unit, 0);
        warmed = true;
      }
    }
    gl.endFrame();
  }
  frame.release();
  glowA.release();
  glowB.release();
  fx::glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(hostFramebuffer));
  glViewport(hostViewport[0], hostViewport[1], hostViewport[2], hostViewport[3]);
  return warmed;
}

InkResources& InkPipeline::resources() {
  return state->res;
}

const FieldCache& InkPipeline::fieldCache() const {
  return state->cache;
}

uint64_t InkPipeline::skippedFrames() const {
  return state->skippedFrames;
}

}  // namespace plumora
