#include "effect/frame/ink_pipeline.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <utility>

#include "effect/fields/field_passes.h"
#include "effect/fields/field_shift.h"
#include "effect/fields/ink_sizes.h"
#include "effect/frame/ink_frame.h"
#include "effect/frame/uniform_fields.h"
#include "effect/look/param_table.h"
#include "effect/look/resolved_look.h"
#include "effect/programs/ink_main_variants.h"
#include "gl/gl_state.h"
#include "gl/render_target.h"
#include "platform/host_log.h"
#include "shaders/geometry.h"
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

void InkPipeline::reportMissingTarget(const char* what, int width, int height,
                                      const char* meanwhile) {
  if (targetFailureReported) return;
  targetFailureReported = true;
  // Formatted into a fixed buffer: this runs on the frame path.
  char message[200];
  std::snprintf(message, sizeof message,
                FX_LOG_PREFIX "%s (%dx%d) could not be created; %s until it can", what, width,
                height, meanwhile);
  fx::reportFailure(message);
}

LetterBounds InkPipeline::drawTitleMask(fx::GlState& gl, const FieldKey& key,
                                        const PlumoraParams& params, fx::GlyphMesh& mesh,
                                        fx::TitlePlacement& placement, TitleBox& box,
                                        FieldPassCounts& counts) {
  gl.bindTarget(res.coverageMask);
  static constexpr GLfloat kTransparent[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  fx::glClearBufferfv(GL_COLOR, 0, kTransparent);

  // Layout only computes; the font's upload is the pipeline's.
  fx::ensureTitleFont(res.atlas, placement, key.font);
  const fx::TitleInput title = titleInputOf(params, key.maskW, key.maskH);
  box = TitleBox{};
  if (fx::placeTitle(title, res.atlas, mesh, placement) > 0) {
    fx::drawCoverageMask(gl, res.inkMask, mesh, res.atlas, key.maskW, key.maskH);
    counts.glyphDraws = 1;
    box = titleBoxOf(mesh);
  }

  // The quads hold every letter texel; a texel to each side for rounding.
  LetterBounds bounds{0, 0, 0, 0};
  if (box.any) {
    bounds.colBegin = static_cast<int>(std::floor(box.minX)) - 1;
    bounds.colEnd = static_cast<int>(std::ceil(box.maxX)) + 1;
    bounds.rowBegin = static_cast<int>(std::floor(box.minY)) - 1;
    bounds.rowEnd = static_cast<int>(std::ceil(box.maxY)) + 1;
  }
  return bounds;
}

namespace {

// The ink's scale for the title as placed (the drawn cap over the reference's), which the lean's
// bends follow like every other size term of the ink.
float placedInkScale(const fx::TitlePlacement& placement, float size) {
  InkFrameGeometry lines;
  for (int i = 0; i < 4; ++i) lines.lineY[i] = placement.lineY[i];
  return inkScale(drawnCapHeight(lines, size));
}

}  // namespace

bool InkPipeline::rebuildFields(fx::GlState& gl, const FieldKey& key, const PlumoraParams& params) {
  pending.active = false;
  const int maskW = key.maskW;
  const int maskH = key.maskH;
  // An empty target has no framebuffer: binding it would bind the default framebuffer, and a clear
  // there is not limited by the viewport. Nothing is bound before every target exists.
  if (!prepareFieldTargets(res, maskW, maskH)) {
    // Some targets may already have been replaced at the new size: whatever the next frame's key,
    // the fields it finds are not the ones the cached key describes.
    cache.dirty = true;
    cache.drawable = false;
    ++cache.failedRebuilds;
    return false;
  }
  gl.guardCachedPasses();
  FieldPassCounts counts;
  TitleBox box;
  const LetterBounds bounds =
      drawTitleMask(gl, key, params, res.mesh, cache.placement, box, counts);
  renderDistanceFields(gl, res, maskW, maskH, counts, bounds, FloodRange::kFarthestUsed,
                       placedInkScale(cache.placement, params.size));

  cache.key = key;
  cache.builtByWarmUp = false;
  cache.titleBox = box;
  cache.dirty = false;
  cache.drawable = true;
  cache.lastRebuild = counts;
  ++cache.rebuilds;
  return true;
}

namespace {

// Swaps two render targets' objects and records.
void swapTargets(fx::RenderTarget& a, fx::RenderTarget& b) {
  std::swap(a.framebuffer, b.framebuffer);
  std::swap(a.color.name, b.color.name);
  std::swap(a.color.width, b.color.width);
  std::swap(a.color.height, b.color.height);
  std::swap(a.color.internalFormat, b.color.internalFormat);
}

void swapMeshes(fx::GlyphMesh& a, fx::GlyphMesh& b) {
  a.vertices.swap(b.vertices);
  std::swap(a.vertexArray, b.vertexArray);
  std::swap(a.buffer, b.buffer);
  std::swap(a.capacity, b.capacity);
}

}  // namespace

bool InkPipeline::stepStagedRebuild(fx::GlState& gl, const FieldKey& key,
                                    const PlumoraParams& params) {
  // Every target of the rebuild but the second set: present at this size already, since the
  // fields drawn meanwhile are of the same size; the second set is made as its steps come.
  if (!prepareFieldTargets(res, key.maskW, key.maskH)) {
    pending.active = false;
    cache.dirty = true;
    ++cache.failedRebuilds;
    return false;
  }
  gl.guardCachedPasses();
  if (!pending.active) {
    pending = PendingRebuild{};
    pending.active = true;
    pending.key = key;
    pending.placement = cache.placement;
    const LetterBounds bounds =
        drawTitleMask(gl, key, params, stagedMesh, pending.placement, pending.box, pending.counts);
    // The atlas now holds the key's font, whatever becomes of this rebuild.
    cache.placement.loadedFont = pending.placement.loadedFont;
    pending.build = FieldBuild(key.maskW, key.maskH, bounds, FloodRange::kFarthestUsed,
                               placedInkScale(pending.placement, params.size));
    constexpr float kMaskCost = 0.3f;
    pending.totalCost = kMaskCost;
    for (int step = 0; step < pending.build.stepCount(); ++step) {
      pending.totalCost += pending.build.stepCost(step);
    }
    pending.spentCost = kMaskCost;
  }
  ++pending.slices;
  // This slice ends where its share of the whole ends; the last one runs the rest.
  const float sliceEnd = pending.slices >= kStagedFrames
                             ? pending.totalCost + 1.0f
                             : pending.totalCost * static_cast<float>(pending.slices) /
                                   static_cast<float>(kStagedFrames);
  const FieldOutputs out{&stagedSdf, &stagedDepth, &stagedLean, &stagedOpen};
  bool ran = false;
  bool made = true;
  while (!pending.build.done()) {
    const float cost = pending.build.stepCost(pending.build.nextStep());
    if (ran && pending.spentCost + 0.5f * cost > sliceEnd) break;
    if (!pending.build.runStep(gl, res, out, pending.counts)) {
      made = false;
      break;
    }
    pending.spentCost += cost;
    ran = true;
  }
  gl.bindTexture(0, 0);
  gl.bindTexture(1, 0);
  if (!made) {
    // The fields drawn meanwhile are untouched; the next frame starts the rebuild again.
    pending.active = false;
    cache.dirty = true;
    ++cache.failedRebuilds;
    return false;
  }
  if (pending.build.done()) completeStagedRebuild();
  return true;
}

void InkPipeline::completeStagedRebuild() {
  swapTargets(res.letterSdf, stagedSdf);
  swapTargets(res.depth, stagedDepth);
  swapTargets(res.lean, stagedLean);
  swapTargets(res.open, stagedOpen);
  swapMeshes(res.mesh, stagedMesh);
  const int loadedFont = cache.placement.loadedFont;
  cache.placement = pending.placement;
  cache.placement.loadedFont = loadedFont;
  cache.key = pending.key;
  cache.builtByWarmUp = false;
  cache.titleBox = pending.box;
  cache.dirty = false;
  cache.drawable = true;
  cache.lastRebuild = pending.counts;
  ++cache.rebuilds;
  ++cache.stagedRebuilds;
  pending.active = false;
}

bool InkPipeline::create() {
  const bool built = createInkResources(res, defaultInkProgramSources()) && stagedMesh.create();
  cache.dirty = true;
  cache.drawable = false;
  pending.active = false;
  return built;
}

void InkPipeline::release() {
  releaseInkResources(res);
  stagedMesh.release();
  for (fx::RenderTarget* target : {&stagedSdf, &stagedDepth, &stagedLean, &stagedOpen}) {
    target->release();
  }
  cache.placement.loadedFont = -1;
  cache.drawable = false;
  pending.active = false;
}

InkPipeline::FrameResult InkPipeline::drawFrame(fx::GlState& gl, const fx::FrameContext& frame,
                                                const PlumoraParams& params, InkClock& frameClock,
                                                bool warmUp, MainUniforms* compositeUniforms) {
  const InkSizes sizes = inkSizes(extentOf(frame.width), extentOf(frame.height));
  const FieldKey key = fieldKeyOf(params, sizes.maskW, sizes.maskH);
  // A move of the title alone keeps the fields: the composite reads them at an offset.
  FieldShift shift;
  const bool reuse =
      cache.builtByWarmUp ? !cache.dirty && key == cache.key : fieldsFollowTitle(cache, key, shift);
  // Fields of another key may stand in while a staged rebuild runs: complete ones of this mask
  // size, not the warm-up's (the first frame draws the host's title itself).
  const bool standIn = staged && !warmUp && cache.drawable && !cache.builtByWarmUp &&
                       cache.key.maskW == key.maskW && cache.key.maskH == key.maskH;
  stagedFailure = false;
  if (reuse) {
    // Back to the fields drawn (a text typed and taken back): nothing left to build.
    pending.active = false;
  } else if (standIn) {
    if (!stepStagedRebuild(gl, key, params)) {
      stagedFailure = true;
      reportMissingTarget("a render target of the distance fields", sizes.maskW, sizes.maskH,
                          "the title drawn stays");
    }
    // The fields drawn are the last complete ones, moved with the title when they can follow it.
    if (!fieldsFollowTitle(cache, key, shift)) shift = FieldShift{};
  } else if (!rebuildFields(gl, key, params)) {
    reportMissingTarget("a render target of the distance fields", sizes.maskW, sizes.maskH);
    // The host's picture stays as it was; the animation keeps its pace for the next frame.
    advanceInkClock(frameClock, params.flowSpeed, frame.dt, frame.newBeat);
    return FrameResult::kSkipped;
  }
  if (warmUp) cache.builtByWarmUp = true;
  float lineY[4];
  InkFrameInput input = shiftedFrameInput(sizes, cache.placement, shift, lineY);
  input.dtSeconds = frame.dt;
  input.newBeat = frame.newBeat;
  input.buildVariantsNow = warmUp;
  input.compositeUniforms = compositeUniforms;
  // Fields standing in for a size being built are drawn with the size they were built at: the
  // ink's size terms follow the letters drawn (drawnCapHeight).
  PlumoraParams builtSize;
  const PlumoraParams* drawn = &params;
  if (cache.key.size != key.size) {
    builtSize = params;
    builtSize.size = cache.key.size;
    drawn = &builtSize;
  }
  if (!renderInkFrame(gl, res, input, *drawn, frameClock)) {
    // The fields exist here, so the turbulence target or else the paper is the one missing.
    if (res.turbulence.empty()) {
      reportMissingTarget("the turbulence render target", sizes.turbW, sizes.turbH);
    } else {
      reportMissingTarget("the paper texture", sizes.width, sizes.height);
    }
    return FrameResult::kSkipped;
  }
  return FrameResult::kDrawn;
}

bool InkPipeline::render(fx::GlState& gl, const fx::FrameContext& frame,
                         const PlumoraParams& params) {
  if (drawFrame(gl, frame, params, clock, false, nullptr) == FrameResult::kSkipped) {
    ++skipped;
    return false;
  }
  if (!stagedFailure) targetFailureReported = false;
  return true;
}

namespace {

// Largest warm-up frame, pixels a side.
constexpr int kWarmMaxWidth = 480;
constexpr int kWarmMaxHeight = 270;

bool powerOfTwo(int x) {
  return x > 0 && (x & (x - 1)) == 0;
}

// One bit per texture a frame binds or draws into, set when its extent is a power of two: the
// driver compiles a program apart for such textures, so the warm-up must meet the same.
std::uint32_t powerOfTwoSides(int width, int height) {
  const InkSizes s = inkSizes(width, height);
  const int sides[] = {
      s.width,       s.height, s.maskW, s.maskH, s.turbW, s.turbH, ink::glowColumns(width, height),
      ink::kGlowRows};
  std::uint32_t bits = 0;
  for (std::size_t i = 0; i < std::size(sides); ++i) bits |= powerOfTwo(sides[i]) ? 1u << i : 0u;
  return bits;
}

}  // namespace

WarmExtent warmExtent(int width, int height) {
  if (width <= kWarmMaxWidth && height <= kWarmMaxHeight) return WarmExtent{width, height};
  // The smallest frame whose textures are powers of two on the same sides as the host's; a few
  // thousand evaluations of inkSizes, at instantiation only.
  const std::uint32_t wanted = powerOfTwoSides(width, height);
  WarmExtent best{width, height};
  long bestArea = static_cast<long>(width) * height;
  for (int h = std::min(height, 64); h <= std::min(height, kWarmMaxHeight); ++h) {
    for (int w = std::min(width, 64); w <= std::min(width, kWarmMaxWidth); ++w) {
      const long area = static_cast<long>(w) * h;
      if (area >= bestArea) break;
      if (powerOfTwoSides(w, h) == wanted) {
        best = WarmExtent{w, h};
        bestArea = area;
        break;
      }
    }
  }
  return best;
}

namespace {

// The general program, drawn on two pixels with the units bound as a frame binds them: the driver
// compiles a program per combination of target format and bound texture formats, so each
// combination a first style switch meets is drawn once. glowSource is the texture on unit 5
// (0 outside the neon style).
void warmProgram(fx::GlState& gl, fx::ShaderProgram& program, const MainUniforms& u,
                 bool glowPass = false) {
  gl.scissor(0, 0, 2, 2);
  program.use();
  setMainUniforms(program, u);
  fx::glUniform1i(program.uniformLocation("uGlowPass"), glowPass ? 1 : 0);
  gl.drawFullscreen();
  gl.noScissor();
}

void warmGeneral(fx::GlState& gl, InkResources& res, const MainUniforms& u, GLuint glowSource,
                 bool glowPass) {
  gl.bindTexture(5, glowSource != 0 ? glowSource : res.glowStandIn.name);
  warmProgram(gl, res.inkMain, u, glowPass);
}

}  // namespace

bool InkPipeline::warm(fx::GlState& gl, int width, int height, const PlumoraParams& params) {
  if (width <= 0 || height <= 0) return false;
  // The framework saves and restores the viewport around a frame; at instantiation the warm-up
  // does, and it also puts back the framebuffer, which a frame's endFrame leaves at its target.
  GLint hostFramebuffer = 0;
  GLint hostViewport[4] = {0, 0, width, height};
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &hostFramebuffer);
  glGetIntegerv(GL_VIEWPORT, hostViewport);

  // Drawn small: the driver's first-draw compiles depend on the formats bound, not on the extent,
  // and the fields and paper for the host's size are the first frame's, for the look the host
  // has set by then (hosts restore a stored look between instantiation and the first frame).
  const WarmExtent extent = warmExtent(width, height);
  fx::FrameContext frame;
  frame.width = static_cast<std::uint32_t>(extent.width);
  frame.height = static_cast<std::uint32_t>(extent.height);
  const InkSizes sizes = inkSizes(extentOf(frame.width), extentOf(frame.height));
  // The frame is drawn into a target of its own. Odd glow sizes: the driver also compiles apart
  // for power-of-two textures.
  fx::RenderTarget target, glowA, glowB;
  target.create(sizes.width, sizes.height, GL_RGBA8, GL_NEAREST, GL_CLAMP_TO_EDGE);
  ensureTargetAs(glowA, &InkResources::glowA, 18, 14);
  ensureTargetAs(glowB, &InkResources::glowB, 18, 14);
  bool warmed = false;
  if (!target.empty() && !glowA.empty() && !glowB.empty()) {
    gl.beginFrame(target.framebuffer);
    InkClock still = clock;  // a step of 0 s: the instance's clock does not move
    MainUniforms u;
    if (drawFrame(gl, frame, params, still, true, &u) == FrameResult::kDrawn) {
      // The general program over the frame's textures (a look without glow or paper binds their
      // stand-ins, so this one draw serves every look), then the neon style's passes: the glow
      // source into a half-float target and its blur.
      const GLuint paper = (compositeLayers(u) & layer::kPaper) != 0 ? res.paper.color.name : 0;
      bindCompositeTextures(gl, res, 0, paper);
      gl.bindHost(sizes.width, sizes.height);
      warmGeneral(gl, res, u, 0, false);
      // The look's variants (one per kind of piece), whether or not this small frame's region
      // made it draw them all; those of a glowing look meet the glow's format on unit 5.
      gl.bindTexture(5, res.glowStandIn.name);
      std::uint32_t keys[kMaxLookKeys];
      const int keyCount = lookKeys(u, keys, kMaxLookKeys);
      for (int i = 0; i < keyCount; ++i) {
        if (res.mainVariants.isReady(keys[i])) {
          warmProgram(gl, res.mainVariants.programFor(keys[i], res.inkMain), u);
        }
      }
      gl.bindTarget(glowA);
      warmGeneral(gl, res, u, 0, true);
      gl.bindTarget(glowB);
      gl.bindTexture(5, glowA.color.name);
      res.inkGlow.use();
      fx::glUniform1i(res.inkGlow.uniformLocation("uSrc"), 5);
      gl.drawFullscreen();
      unbindCompositeTextures(gl);
      warmed = true;
    }
    gl.endFrame();
  }
  target.release();
  glowA.release();
  glowB.release();
  fx::glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(hostFramebuffer));
  glViewport(hostViewport[0], hostViewport[1], hostViewport[2], hostViewport[3]);
  return warmed;
}

}  // namespace plumora
