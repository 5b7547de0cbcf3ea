#include "effect/fields/field_passes.h"

#include <algorithm>
#include <cmath>
#include <utility>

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

// Floods the seeds of seed texture A with steps start, start / 2, ..., 1; returns the texture
// holding the final seeds.
const fx::RenderTarget& jumpFlood(fx::GlState& gl, InkResources& res, int start,
                                  FieldPassCounts& counts) {
  res.inkJfa.use();
  setInt(res.inkJfa, "uSeeds", 0);
  const fx::RenderTarget* source = &res.seedA;
  const fx::RenderTarget* destination = &res.seedB;
  for (int step = start;; step /= 2) {
    gl.bindTarget(*destination);
    gl.bindTexture(0, source->color.name);
    setInt(res.inkJfa, "uStep", step);
    gl.drawFullscreen();
    ++counts.floodPasses;
    if (step / 2 == 0) break;
    std::swap(source, destination);
  }
  return *destination;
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

// Computes exact per-column distances into target: the initial pass for mode over the whole mask,
// then, in the letter columns only (the others keep the initial values, which are final there),
// min-plus propagation with steps 1, 2, 4, ... below maskH, ping-ponging with the reach scratch
// target. The depth (mode 1) is 0 outside the letters and never longer than the letter rows: its
// steps stop below their height and draw only there, the scratch target cleared to the outside
// value so that steps reaching beyond those rows read what the initial pass left there. Returns
// the number of passes drawn.
int columnDistances(fx::GlState& gl, InkResources& res, fx::RenderTarget& target, int mode,
                    const float (&below)[4], const LetterBounds& bounds, int maskW, int maskH,
                    int& copies) {
  const bool depth = mode == 1;
  const int extent =
      depth ? std::clamp(bounds.rowEnd, 0, maskH) - std::clamp(bounds.rowBegin, 0, maskH) : maskH;
  int passes = 0;
  gl.bindTarget(target);
  res.inkReach0.use();
  gl.bindTexture(0, res.coverageMask.color.name);
  setInt(res.inkReach0, "uMask", 0);
  setInt(res.inkReach0, "uMode", mode);
  gl.drawFullscreen();
  ++passes;

  res.inkReach.use();
  setInt(res.inkReach, "uSrc", 0);
  const GLint belowLocation = res.inkReach.uniformLocation("uBelow");
  if (belowLocation >= 0) fx::glUniform4f(belowLocation, below[0], below[1], below[2], below[3]);

  if (depth) {
    gl.bindTarget(res.reachScratch);
    static constexpr GLfloat kOutside[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    fx::glClearBufferfv(GL_COLOR, 0, kOutside);
  }
  const fx::RenderTarget* source = &target;
  const fx::RenderTarget* destination = &res.reachScratch;
  for (int step = 1;; step *= 2) {
    gl.bindTarget(*destination);
    narrowTo(bounds, depth, maskW, maskH);
    gl.bindTexture(0, source->color.name);
    setInt(res.inkReach, "uStep", step);
    gl.drawFullscreen();
    ++passes;
    if (step * 2 >= extent) break;
    std::swap(source, destination);
  }
  if (destination == &res.reachScratch) {
    gl.bindTarget(target);
    narrowTo(bounds, depth, maskW, maskH);
    gl.bindTexture(0, res.reachScratch.color.name);
    setInt(res.inkReach, "uStep", kCopyStep);
    gl.drawFullscreen();
    ++passes;
    ++copies;
  }
  return passes;
}

// The sideways steps of the lean, in the order they run: per block of the falling ink's convex
// sideways cost a cascade of min-plus steps 1, 2, 4, ... and one last step of what remains of the
// block's width (any offset up to the width is a sum of distinct steps, and every step costs the
// block's slope per texel, so the cascade adds exactly slope x offset); the last block's steps
// run below the mask width. The blocks' slopes rise, so the cascades together add the convex
// cost ink::fallSideCost of any offset. The rising channels take the last cascade only, at
// kLeanCost per texel.
struct LeanStep {
  int step = 1;           // texels
  float riseCost = 0.0f;  // per texel; kFarPx: the rising channels keep their values
  float fallCost = 0.0f;
};
constexpr int kMostLeanSteps = 96;
struct LeanSchedule {
  LeanStep steps[kMostLeanSteps];
  int count = 0;
};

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

// Bakes the sideways lean into res.lean and the open-side flags into res.open from the column
// distances in res.reach: the seed pass, the sideways steps of leanSchedule (ping-pong with the
// lean scratch target, starting where the last step ends in res.lean), then the flags. Outside
// the letter columns the seed is "no letter" and every flag open: both are cleared to that and
// drawn in the letter columns only. Returns the number of passes drawn.
int leanReach(fx::GlState& gl, InkResources& res, const LetterBounds& bounds, int maskW, int maskH,
              float inkScale) {
  const LeanSchedule plan = leanSchedule(maskW, maskH, inkScale);
  const int steps = plan.count;
  res.inkLean.use();
  setInt(res.inkLean, "uSrc", 0);
  const fx::RenderTarget* source = steps % 2 == 0 ? &res.lean : &res.leanScratch;
  const fx::RenderTarget* destination = steps % 2 == 0 ? &res.leanScratch : &res.lean;
  gl.bindTarget(*source);
  static constexpr GLfloat kNoLetter[4] = {kFarPx, kFarPx, kFarPx, kFarPx};
  fx::glClearBufferfv(GL_COLOR, 0, kNoLetter);
  narrowTo(bounds, false, maskW, maskH);
  gl.bindTexture(0, res.reach.color.name);
  setInt(res.inkLean, "uMode", 0);
  gl.drawFullscreen();

  setInt(res.inkLean, "uMode", 1);
  for (int i = 0; i < steps; ++i) {
    gl.bindTarget(*destination);
    gl.bindTexture(0, source->color.name);
    setInt(res.inkLean, "uStep", plan.steps[i].step);
    setFloat(res.inkLean, "uRiseCost", plan.steps[i].riseCost);
    setFloat(res.inkLean, "uFallCost", plan.steps[i].fallCost);
    gl.drawFullscreen();
    std::swap(source, destination);
  }

  gl.bindTarget(res.open);
  static constexpr GLfloat kOpen[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  fx::glClearBufferfv(GL_COLOR, 0, kOpen);
  narrowTo(bounds, false, maskW, maskH);
  gl.bindTexture(0, res.reach.color.name);
  setInt(res.inkLean, "uMode", 2);
  gl.drawFullscreen();
  return steps + 2;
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

void renderDistanceFields(fx::GlState& gl, InkResources& res, int maskW, int maskH,
                          FieldPassCounts& counts, const LetterBounds& bounds, FloodRange range,
                          float inkScale) {
  const FloodPlan plan = floodPlan(maskW, maskH, range);
  gl.disableBlend();
  gl.bindTarget(res.seedA);
  res.inkSeed.use();
  gl.bindTexture(0, res.coverageMask.color.name);
  setInt(res.inkSeed, "uMask", 0);
  gl.drawFullscreen();
  ++counts.seedPasses;

  const fx::RenderTarget& seeds = jumpFlood(gl, res, plan.startStep, counts);

  gl.bindTarget(res.letterSdf);
  res.inkSdf.use();
  gl.bindTexture(0, seeds.color.name);
  gl.bindTexture(1, res.coverageMask.color.name);
  setInt(res.inkSdf, "uSeeds", 0);
  setInt(res.inkSdf, "uMask", 1);
  setFloat(res.inkSdf, "uMaskH", static_cast<float>(maskH));
  setFloat(res.inkSdf, "uFarPx", plan.farPx);
  gl.drawFullscreen();
  ++counts.sdfPasses;

  // Reach: R, G measured downwards (rising ink), B, A upwards (falling ink).
  static constexpr float kReachBelow[4] = {1.0f, 1.0f, 0.0f, 0.0f};
  // Depth: R upwards to the letter's top, G downwards to its bottom.
  static constexpr float kDepthBelow[4] = {0.0f, 1.0f, 0.0f, 0.0f};
  counts.reachPasses +=
      columnDistances(gl, res, res.reach, 0, kReachBelow, bounds, maskW, maskH, counts.reachCopies);
  counts.depthPasses +=
      columnDistances(gl, res, res.depth, 1, kDepthBelow, bounds, maskW, maskH, counts.reachCopies);
  counts.leanPasses += leanReach(gl, res, bounds, maskW, maskH, inkScale);

  gl.bindTexture(0, 0);
  gl.bindTexture(1, 0);
}

}  // namespace plumora
