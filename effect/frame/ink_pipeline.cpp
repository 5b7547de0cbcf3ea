#include "effect/frame/ink_pipeline.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "effect/fields/field_passes.h"
#include "effect/fields/field_shift.h"
#include "effect/fields/ink_sizes.h"
#include "effect/frame/ink_frame.h"
#include "effect/look/param_table.h"
#include "effect/look/resolved_look.h"
#include "effect/programs/ink_main_variants.h"
#include "gl/gl_state.h"
#include "gl/render_target.h"
#include "platform/host_log.h"
#include "shell/framework/frame_context.h"
#include "text/coverage_mask.h"
#include "text/glyph_mesh.h"
#include "text/text_layout.h"
#include "text/title_font.h"

namespace plumora {

namespace {

// Frame extents beyond this are treated as this (pixels); the sizes saturate far below it.
constexpr uint32_t kLargestExtent = 1u << 16;

int extentOf(uint32_t pixels) {
  return static_cast<int>(std::min(pixels, kLargestExtent));
}

// Returns the bounds of the mesh's quads, mask px.
TitleBox titleBoxOf(const fx::GlyphMesh& mesh) {
  TitleBox box;
  for (const fx::GlyphVertex& v : mesh.vertices) {
    const float x = v.posUV[0];
    const float y = v.posUV[1];
    if (!box.any) {
      box = TitleBox{true, x, y, x, y};
      continue;
    }
    box.minX = std::min(box.minX, x);
    box.minY = std::min(box.minY, y);
    box.maxX = std::max(box.maxX, x);
    box.maxY = std::max(box.maxY, y);
  }
  return box;
}

// Returns the frame input for fields read at `shift`: the placement of the last rebuild moved
// with the title. lineY receives the moved lines and must outlive the input.
InkFrameInput shiftedFrameInput(const InkSizes& sizes, const fx::TitlePlacement& placement,
                                const FieldShift& shift, float (&lineY)[4]) {
  for (int i = 0; i < 4; ++i) lineY[i] = placement.lineY[i] + shift.y;
  InkFrameInput input;
  input.sizes = &sizes;
  input.lineY = lineY;
  input.blockTop = placement.blockTop + shift.y;
  input.fieldShift[0] = shift.x;
  input.fieldShift[1] = shift.y;
  return input;
}

}  // namespace

void InkPipeline::reportMissingTarget(const char* what, int width, int height) {
  if (targetFailureReported) return;
  targetFailureReported = true;
  // Formatted into a fixed buffer: this runs on the frame path.
  char message[200];
  std::snprintf(message, sizeof message,
                "[REZOV] %s (%dx%d) could not be created; frames are skipped until it can", what,
                width, height);
  fx::reportFailure(message);
}

bool InkPipeline::rebuildFields(fx::GlState& gl, const FieldKey& key, const PlumoraParams& params) {
  const int maskW = key.maskW;
  const int maskH = key.maskH;
  // An empty target has no framebuffer: binding it would bind the default framebuffer, and a clear
  // there is not limited by the viewport. Nothing is bound before every target exists.
  if (!prepareFieldTargets(res, maskW, maskH)) {
    // Some targets may already have been replaced at the new size: whatever the next frame's key,
    // the fields it finds are not the ones the cached key describes.
    cache.dirty = true;
    ++cache.failedRebuilds;
    return false;
  }
  gl.guardCachedPasses();
  FieldPassCounts counts;

  gl.bindTarget(res.coverageMask);
  static constexpr GLfloat kTransparent[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  fx::glClearBufferfv(GL_COLOR, 0, kTransparent);

  // Layout only computes; the font's upload is the pipeline's.
  fx::ensureTitleFont(res.atlas, cache.placement, key.font);
  const fx::TitleInput title = titleInputOf(params, maskW, maskH);
  TitleBox box;
  if (fx::placeTitle(title, res.atlas, res.mesh, cache.placement) > 0) {
    fx::drawCoverageMask(gl, res.inkMask, res.mesh, res.atlas, maskW, maskH);
    counts.glyphDraws = 1;
    box = titleBoxOf(res.mesh);
  }

  // The quads hold every letter texel; a texel to each side for rounding.
  LetterBounds bounds{0, 0, 0, 0};
  if (box.any) {
    bounds.colBegin = static_cast<int>(std::floor(box.minX)) - 1;
    bounds.colEnd = static_cast<int>(std::ceil(box.maxX)) + 1;
    bounds.rowBegin = static_cast<int>(std::floor(box.minY)) - 1;
    bounds.rowEnd = static_cast<int>(std::ceil(box.maxY)) + 1;
  }
  renderDistanceFields(gl, res, maskW, maskH, counts, bounds);

  cache.key = key;
  cache.ahead = false;
  cache.titleBox = box;
  cache.dirty = false;
  cache.lastRebuild = counts;
  ++cache.rebuilds;
  return true;
}

bool InkPipeline::create() {
  const bool built = createInkResources(res, defaultInkProgramSources());
  cache.dirty = true;
  return built;
}

void InkPipeline::release() {
  releaseInkResources(res);
  cache.placement.loadedFont = -1;
}

bool InkPipeline::render(fx::GlState& gl, const fx::FrameContext& frame,
                         const PlumoraParams& params) {
  const InkSizes sizes = inkSizes(extentOf(frame.width), extentOf(frame.height));
  const FieldKey key = fieldKeyOf(params, sizes.maskW, sizes.maskH);
  // A move of the title alone keeps the fields: the composite reads them at an offset.
  FieldShift shift;
  const bool reuse =
      cache.ahead ? !cache.dirty && key == cache.key : fieldsFollowTitle(cache, key, shift);
  if (!reuse && !rebuildFields(gl, key, params)) {
    reportMissingTarget("a render target of the distance fields", sizes.maskW, sizes.maskH);
    // The host's picture stays as it was; the animation keeps its pace for the next frame.
    advanceInkClock(clock, params.flowSpeed, frame.dt, frame.newBeat);
    ++skipped;
    return false;
  }
  float lineY[4];
  InkFrameInput input = shiftedFrameInput(sizes, cache.placement, shift, lineY);
  input.dtSeconds = frame.dt;
  input.newBeat = frame.newBeat;
  if (!renderInkFrame(gl, res, input, params, clock)) {
    // The fields exist here, so the turbulence target or else the paper is the one missing.
    if (res.turbulence.empty()) {
      reportMissingTarget("the turbulence render target", sizes.turbW, sizes.turbH);
    } else {
      reportMissingTarget("the paper texture", sizes.width, sizes.height);
    }
    ++skipped;
    return false;
  }
  targetFailureReported = false;
  return true;
}

namespace {

// The general program, drawn on two pixels with the units bound as a frame binds them: the driver
// compiles a program per combination of target format and bound texture formats, so each
// combination a first style switch meets is drawn once. glowSource is the texture on unit 5
// (0 outside the neon style).
void warmGeneral(fx::GlState& gl, InkResources& res, const MainUniforms& u, GLuint glowSource,
                 bool glowPass) {
  gl.bindTexture(5, glowSource);
  gl.scissor(0, 0, 2, 2);
  res.inkMain.use();
  setMainUniforms(res.inkMain, u);
  fx::glUniform1i(res.inkMain.uniformLocation("uGlowPass"), glowPass ? 1 : 0);
  gl.drawFullscreen();
  gl.noScissor();
}

}  // namespace

bool InkPipeline::warm(fx::GlState& gl, int width, int height, const PlumoraParams& params) {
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
    const ResolvedLook look = resolveLook(params);
    InkFrameGeometry geometry;
    geometry.width = sizes.width;
    geometry.height = sizes.height;
    geometry.aspect = sizes.aspect;
    geometry.maskH = sizes.maskH;
    InkClock still = clock;  // the instance's clock does not move
    const MainUniforms u = mainUniforms(params, look, geometry, still);
    res.mainVariants.buildNow(compositeLayers(u));
    res.mainVariants.buildNow(backgroundLayers(u));
    if (u.style == 5) res.mainVariants.buildNow(glowSourceLayers(u));

    gl.beginFrame(frame.framebuffer);
    const FieldKey key = fieldKeyOf(params, sizes.maskW, sizes.maskH);
    FieldShift shift;
    if (fieldsFollowTitle(cache, key, shift) || rebuildFields(gl, key, params)) {
      cache.ahead = true;
      float lineY[4];
      const InkFrameInput input = shiftedFrameInput(sizes, cache.placement, shift, lineY);
      if (renderInkFrame(gl, res, input, params, still)) {
        // The frame left its textures unbound; bind them again for the general program.
        gl.bindTexture(0, res.letterSdf.color.name);
        gl.bindTexture(1, res.lean.color.name);
        gl.bindTexture(2, res.depth.color.name);
        gl.bindTexture(3, res.turbulence.color.name);
        gl.bindTexture(4, res.open.color.name);
        gl.bindTexture(6, u.transparent != 1 && u.grain > 0.0f ? res.paper.color.name : 0);
        gl.bindHost(sizes.width, sizes.height);
        warmGeneral(gl, res, u, 0, false);
        warmGeneral(gl, res, u, glowB.color.name, false);
        // The neon style's passes: the glow source into a half-float target, then its blur.
        gl.bindTarget(glowA);
        warmGeneral(gl, res, u, 0, true);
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

}  // namespace plumora
