#include "effect/ink_pipeline.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "effect/field_passes.h"
#include "effect/field_shift.h"
#include "effect/frame_uniforms.h"
#include "effect/ink_frame.h"
#include "effect/ink_resources.h"
#include "effect/ink_sizes.h"
#include "effect/plumora.h"
#include "gl/gl_state.h"
#include "shell/frame_context.h"
#include "shell/host_log.h"
#include "text/coverage_mask.h"
#include "text/glyph_mesh.h"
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
  TitleBox box;
  if (fx::placeTitle(title, res.atlas, res.mesh, s.cache.placement) > 0) {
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

  s.cache.key = key;
  s.cache.titleBox = box;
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
  // A move of the title alone keeps the fields: the composite reads them at an offset.
  FieldShift shift;
  if (!fieldsFollowTitle(s.cache, key, shift) && !rebuildFields(gl, s, key, effect)) {
    reportMissingTarget(s, "a render target of the distance fields", sizes.maskW, sizes.maskH);
    // The host's picture stays as it was; the animation keeps its pace for the next frame.
    advanceInkClock(s.clock, effect.param(Plumora::kFlowSpeed), frame.dt, frame.newBeat);
    ++s.skippedFrames;
    return;
  }
  // The placement of the last rebuild, moved with the title.
  float lineY[4];
  for (int i = 0; i < 4; ++i) lineY[i] = s.cache.placement.lineY[i] + shift.y;
  InkFrameInput input;
  input.sizes = &sizes;
  input.lineY = lineY;
  input.blockTop = s.cache.placement.blockTop + shift.y;
  input.fieldShift[0] = shift.x;
  input.fieldShift[1] = shift.y;
  input.dtSeconds = frame.dt;
  input.newBeat = frame.newBeat;
  if (!renderInkFrame(gl, s.res, input, effect, s.clock)) {
    reportMissingTarget(s, "the turbulence render target", sizes.turbW, sizes.turbH);
    ++s.skippedFrames;
    return;
  }
  s.targetFailureReported = false;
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
