#include "effect/fields/field_passes.h"

#include <algorithm>
#include <cmath>

#include "effect/programs/ink_resources.h"
#include "gl/gl_state.h"

namespace plumora {
namespace {

// A step beyond any mask height: both neighbours fall outside and the pass copies its source.
constexpr int kCopyStep = 1073741824;

// Sets an integer uniform when the program has it.
void setInt(fx::ShaderProgram& program, const char* name, int value) {
  const GLint location = program.uniformLocation(name);
  if (location >= 0) fx::glUniform1i(location, value);
}

// Sets a float uniform when the program has it.
void setFloat(fx::ShaderProgram& program, const char* name, float value) {
  const GLint location = program.uniformLocation(name);
  if (location >= 0) fx::glUniform1f(location, value);
}

// A column distance standing for "no letter in this direction", as the shaders write it.
constexpr float kFarPx = 30000.0f;

// Limits the following draws into the bound mask-sized target to the letter columns, and with
// `rows` to the letter rows too. The passes that only look along their own column, or whose value
// without a letter in the column is known, leave the other columns as the full-size pass or clear
// before them wrote them.
void narrowTo(const LetterBounds& bounds, bool rows, int maskW, int maskH) {
  const int x0 = std::clamp(bounds.colBegin, 0, maskW);
  const int x1 = std::clamp(bounds.colEnd, x0, maskW);
  const int y0 = rows ? std::clamp(bounds.rowBegin, 0, maskH) : 0;
  const int y1 = rows ? std::clamp(bounds.rowEnd, y0, maskH) : maskH;
  glViewport(x0, y0, x1 - x0, y1 - y0);
}

// Min-plus passes of a column distance over `extent` rows: steps 1, 2, 4, ... while the next
// doubling stays below it, at least one.
int columnLoopPasses(int extent) {
  int passes = 1;
  for (int step = 1; step * 2 < extent; step *= 2) ++passes;
  return passes;
}

// Share of the mask's columns (and with `rows` of its rows) a narrowed pass draws.
float narrowedShare(const LetterBounds& bounds, bool rows, int maskW, int maskH) {
  const int x0 = std::clamp(bounds.colBegin, 0, maskW);
  const int x1 = std::clamp(bounds.colEnd, x0, maskW);
  float share = static_cast<float>(x1 - x0) / static_cast<float>(std::max(maskW, 1));
  if (rows) {
    const int y0 = std::clamp(bounds.rowBegin, 0, maskH);
    const int y1 = std::clamp(bounds.rowEnd, y0, maskH);
    share *= static_cast<float>(y1 - y0) / static_cast<float>(std::max(maskH, 1));
  }
  return share;
}

// Makes `target` at the mask size with the format of `row` unless it has it; true when it exists.
bool ensureOutput(fx::RenderTarget& target, fx::RenderTarget InkResources::*row, int maskW,
                  int maskH) {
  ensureTargetAs(target, row, maskW, maskH);
  return !target.empty();
}

// One step of the column distances of `mode` into target (reach 0, depth 1), step `i` of the run:
// 0 the initial pass over the whole mask (then, for the depth, the scratch target cleared to the
// outside value, so that steps reaching beyond the letter rows read what the initial pass left
// there), 1..loop the min-plus steps 1, 2, 4, ... in the letter columns only (the others keep the
// initial values, which are final there), ping-ponging with the reach scratch target, and loop + 1
// the copy back into target when the last step wrote the scratch target. The depth is 0 outside
// the letters and never longer than the letter rows: its steps draw only there.
void columnDistanceStep(fx::GlState& gl, InkResources& res, fx::RenderTarget& target, int mode,
                        const LetterBounds& bounds, int maskW, int maskH, int i, int loop) {
  // Reach: R, G measured downwards (rising ink), B, A upwards (falling ink).
  static constexpr float kReachBelow[4] = {1.0f, 1.0f, 0.0f, 0.0f};
  // Depth: R upwards to the letter's top, G downwards to its bottom.
  static constexpr float kDepthBelow[4] = {0.0f, 1.0f, 0.0f, 0.0f};
  const bool depth = mode == 1;
  if (i == 0) {
    gl.bindTarget(target);
    res.inkReach0.use();
    gl.bindTexture(0, res.coverageMask.color.name);
    setInt(res.inkReach0, "uMask", 0);
    setInt(res.inkReach0, "uMode", mode);
    gl.drawFullscreen();
    if (depth) {
      gl.bindTarget(res.reachScratch);
      static constexpr GLfloat kOutside[4] = {0.0f, 0.0f, 0.0f, 1.0f};
      fx::glClearBufferfv(GL_COLOR, 0, kOutside);
    }
    return;
  }
  res.inkReach.use();
  setInt(res.inkReach, "uSrc", 0);
  const float(&below)[4] = depth ? kDepthBelow : kReachBelow;
  const GLint belowLocation = res.inkReach.uniformLocation("uBelow");
  if (belowLocation >= 0) fx::glUniform4f(belowLocation, below[0], below[1], below[2], below[3]);
  if (i > loop) {
    gl.bindTarget(target);
    narrowTo(bounds, depth, maskW, maskH);
    gl.bindTexture(0, res.reachScratch.color.name);
    setInt(res.inkReach, "uStep", kCopyStep);
    gl.drawFullscreen();
    return;
  }
  // Pass i - 1 of the loop: the even ones write the scratch target.
  const bool intoScratch = (i - 1) % 2 == 0;
  gl.bindTarget(intoScratch ? res.reachScratch : target);
  narrowTo(bounds, depth, maskW, maskH);
  gl.bindTexture(0, intoScratch ? target.color.name : res.reachScratch.color.name);
  setInt(res.inkReach, "uStep", 1 << (i - 1));
  gl.drawFullscreen();
}

// The sideways steps of the lean, in the order they run: per block of the falling ink's convex
// sideways cost a cascade of min-plus steps 1, 2, 4, ... and one last step of what remains of the
// block's width (any offset up to the width is a sum of distinct steps, and every step costs the
// block's slope per texel, so the cascade adds exactly slope x offset); the last block's steps
// run below the mask width. The blocks' slopes rise, so the cascades together add the convex
// cost ink::fallSideCost of any offset. The rising channels take the last cascade only, at
// kLeanCost per texel.

LeanSchedule leanSchedule(int maskW, int maskH, float inkScale) {
  LeanSchedule plan;
  const auto add = [&plan](int step, float riseCost, float fallCost) {
    if (plan.count < kMostLeanSteps) plan.steps[plan.count++] = LeanStep{step, riseCost, fallCost};
  };
  for (int block = 0; block + 1 < ink::kFallBlocks; ++block) {
    const int width =
        std::min(ink::fallBlockPx(block, static_cast<float>(maskH), inkScale), maskW - 1);
    int covered = 0;
    for (int step = 1; covered + step <= width; step *= 2) {
      add(step, kFarPx, ink::fallSlope(block));
      covered += step;
    }
    if (covered < width) add(width - covered, kFarPx, ink::fallSlope(block));
  }
  for (int step = 1; step < maskW; step *= 2) {
    add(step, ink::kLeanCost, ink::fallSlope(ink::kFallBlocks - 1));
  }
  return plan;
}

// One step of the sideways lean into `lean` and the open-side flags into `open` from the column
// distances in res.reach, step `i`: 0 the seed, 1..plan.count the sideways steps of the schedule
// (ping-pong with the lean scratch target, starting where the last step ends in `lean`),
// plan.count + 1 the flags. Outside the letter columns the seed is "no letter" and every flag
// open: both are cleared to that and drawn in the letter columns only.
void leanStep(fx::GlState& gl, InkResources& res, fx::RenderTarget& lean, fx::RenderTarget& open,
              const LetterBounds& bounds, int maskW, int maskH, int i, const LeanSchedule& plan) {
  const int steps = plan.count;
  res.inkLean.use();
  setInt(res.inkLean, "uSrc", 0);
  // The seed goes where an even number of steps later leaves the result in `lean`.
  fx::RenderTarget& seeded = steps % 2 == 0 ? lean : res.leanScratch;
  fx::RenderTarget& other = steps % 2 == 0 ? res.leanScratch : lean;
  // The seed and the flags: cleared to what lies outside the letter columns, drawn within them
  // from the column distances.
  const auto fromColumnDistances = [&](fx::RenderTarget& target, const GLfloat(&outside)[4],
                                       int mode) {
    gl.bindTarget(target);
    fx::glClearBufferfv(GL_COLOR, 0, outside);
    narrowTo(bounds, false, maskW, maskH);
    gl.bindTexture(0, res.reach.color.name);
    setInt(res.inkLean, "uMode", mode);
    gl.drawFullscreen();
  };
  if (i == 0) {
    static constexpr GLfloat kNoLetter[4] = {kFarPx, kFarPx, kFarPx, kFarPx};
    fromColumnDistances(seeded, kNoLetter, 0);
    return;
  }
  if (i > steps) {
    static constexpr GLfloat kOpen[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    fromColumnDistances(open, kOpen, 2);
    return;
  }
  // Step i - 1 reads the seeded target when even.
  const bool fromSeeded = (i - 1) % 2 == 0;
  gl.bindTarget(fromSeeded ? other : seeded);
  gl.bindTexture(0, fromSeeded ? seeded.color.name : other.color.name);
  setInt(res.inkLean, "uMode", 1);
  const LeanStep& sideways = plan.steps[i - 1];
  setInt(res.inkLean, "uStep", sideways.step);
  setFloat(res.inkLean, "uRiseCost", sideways.riseCost);
  setFloat(res.inkLean, "uFallCost", sideways.fallCost);
  gl.drawFullscreen();
}

}  // namespace

FloodPlan floodPlan(int maskW, int maskH, FloodRange range) {
  int whole = 1;  // half the smallest power of two of at least 2 that covers both dimensions
  while (2 * whole < maskW || 2 * whole < maskH) whole *= 2;
  FloodPlan plan;
  plan.startStep = whole;
  if (range == FloodRange::kWholeMask) return plan;
  const int needed =
      std::max(static_cast<int>(std::ceil(kFarthestLetterDistance * static_cast<float>(maskH))) + 2,
               kLeastFloodReachPx);
  // Steps s, s / 2, ..., 1 carry a seed up to 2s - 1 texels along each axis.
  int start = 1;
  while (2 * start - 1 < needed) start *= 2;
  if (start >= whole) return plan;
  plan.startStep = start;
  plan.farPx = static_cast<float>(needed);
  return plan;
}

bool prepareFieldTargets(InkResources& res, int maskW, int maskH) {
  bool complete = true;
  for (const InkTarget& entry : kInkTargets) {
    if (entry.size != TargetSize::kMask) continue;
    ensureInkTarget(res, entry.target, maskW, maskH);
    complete = complete && !(res.*entry.target).empty();
  }
  if (!complete) releaseFieldTemporaries(res);
  return complete;
}

void releaseFieldTemporaries(InkResources& res) {
  for (const InkTarget& entry : kInkTargets) {
    if (entry.scratch) (res.*entry.target).release();
  }
}

FieldOutputs ownFieldOutputs(InkResources& res) {
  return FieldOutputs{&res.letterSdf, &res.depth, &res.lean, &res.open};
}

FieldBuild::FieldBuild(int maskW, int maskH, const LetterBounds& bounds, FloodRange range,
                       float inkScale)
    : width(maskW),
      height(maskH),
      letters(bounds),
      plan(floodPlan(maskW, maskH, range)),
      lean(leanSchedule(maskW, maskH, inkScale)) {
  int floodSteps = 0;
  for (int step = plan.startStep; step > 0; step /= 2) ++floodSteps;
  reachLoop = columnLoopPasses(maskH);
  depthLoop =
      columnLoopPasses(std::clamp(bounds.rowEnd, 0, maskH) - std::clamp(bounds.rowBegin, 0, maskH));
  leanSteps = lean.count;
  floodEnd = 1 + floodSteps;
  sdfEnd = floodEnd + 1;
  reachEnd = sdfEnd + 1 + reachLoop + reachLoop % 2;
  depthEnd = reachEnd + 1 + depthLoop + depthLoop % 2;
  leanEnd = depthEnd + 1 + leanSteps + 1;
}

float FieldBuild::stepCost(int step) const {
  // Weights from the software renderer at 1080p, relative to a jump-flood step.
  const float columns = narrowedShare(letters, false, width, height);
  if (step == 0) return 0.3f;
  if (step < floodEnd) return 1.0f;
  if (step < sdfEnd) return 0.4f;
  if (step < reachEnd) return step == sdfEnd ? 0.3f : 0.5f * columns;
  if (step < depthEnd) {
    return step == reachEnd ? 0.4f : 0.5f * narrowedShare(letters, true, width, height);
  }
  if (step == depthEnd || step == leanEnd - 1) return 0.3f;
  return 0.85f;
}

bool FieldBuild::runStep(fx::GlState& gl, InkResources& res, const FieldOutputs& out,
                         FieldPassCounts& counts) {
  const int step = next;
  if (step >= leanEnd) return true;
  // Seeds: B holds them after an odd number of flood steps.
  const int floodSteps = floodEnd - 1;
  const fx::RenderTarget& seeds = floodSteps % 2 == 1 ? res.seedB : res.seedA;
  gl.disableBlend();
  if (step == 0) {
    gl.bindTarget(res.seedA);
    res.inkSeed.use();
    gl.bindTexture(0, res.coverageMask.color.name);
    setInt(res.inkSeed, "uMask", 0);
    gl.drawFullscreen();
    ++counts.seedPasses;
  } else if (step < floodEnd) {
    // Flood step k with steps start, start / 2, ..., 1, from A into B when k is even.
    const int k = step - 1;
    const bool fromA = k % 2 == 0;
    res.inkJfa.use();
    setInt(res.inkJfa, "uSeeds", 0);
    gl.bindTarget(fromA ? res.seedB : res.seedA);
    gl.bindTexture(0, fromA ? res.seedA.color.name : res.seedB.color.name);
    setInt(res.inkJfa, "uStep", plan.startStep >> k);
    gl.drawFullscreen();
    ++counts.floodPasses;
  } else if (step < sdfEnd) {
    if (!ensureOutput(*out.letterSdf, &InkResources::letterSdf, width, height)) return false;
    gl.bindTarget(*out.letterSdf);
    res.inkSdf.use();
    gl.bindTexture(0, seeds.color.name);
    gl.bindTexture(1, res.coverageMask.color.name);
    setInt(res.inkSdf, "uSeeds", 0);
    setInt(res.inkSdf, "uMask", 1);
    setFloat(res.inkSdf, "uMaskH", static_cast<float>(height));
    setFloat(res.inkSdf, "uFarPx", plan.farPx);
    gl.drawFullscreen();
    ++counts.sdfPasses;
  } else if (step < reachEnd) {
    const int i = step - sdfEnd;
    columnDistanceStep(gl, res, res.reach, 0, letters, width, height, i, reachLoop);
    ++counts.reachPasses;
    if (i > reachLoop) ++counts.reachCopies;
  } else if (step < depthEnd) {
    if (!ensureOutput(*out.depth, &InkResources::depth, width, height)) return false;
    const int i = step - reachEnd;
    columnDistanceStep(gl, res, *out.depth, 1, letters, width, height, i, depthLoop);
    ++counts.depthPasses;
    if (i > depthLoop) ++counts.reachCopies;
  } else {
    const int i = step - depthEnd;
    if (!ensureOutput(*out.lean, &InkResources::lean, width, height) ||
        !ensureOutput(*out.open, &InkResources::open, width, height)) {
      return false;
    }
    leanStep(gl, res, *out.lean, *out.open, letters, width, height, i, lean);
    ++counts.leanPasses;
  }
  ++next;
  return true;
}

void renderDistanceFields(fx::GlState& gl, InkResources& res, int maskW, int maskH,
                          FieldPassCounts& counts, const LetterBounds& bounds, FloodRange range,
                          float inkScale) {
  FieldBuild build(maskW, maskH, bounds, range, inkScale);
  const FieldOutputs out = ownFieldOutputs(res);
  while (!build.done()) build.runStep(gl, res, out, counts);
  gl.bindTexture(0, 0);
  gl.bindTexture(1, 0);
}

}  // namespace plumora
