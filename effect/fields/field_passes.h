// The distance-field passes of a field rebuild: from the coverage mask to the letter distance
// field, the reach texture and the depth texture, with their render targets.
#pragma once

#include "effect/fields/field_cache.h"
#include "shaders/geometry.h"

namespace fx {
class GlState;
class RenderTarget;
}  // namespace fx

namespace plumora {

struct InkResources;

// How far the composite ever reads the letter distance, frame heights: beyond it every use of the
// field (letter coverage, outlines, glow lines, gloss, the accent rim that clips the ink) gives
// the same picture whatever the distance. The largest is the clip of the ink near accents, which
// acts only while the ink field exceeds the distance less the rim. The ink field is at most a
// tongue's at its letters with the turbulence at its limit, body 1.5, the least threshold (1.2:
// Droplets 1, filled) and the largest scale (0.3 / 12: Streams 0), more than any droplet's; the rim
// is widest in outline mode on the smallest mask (64 rows, lines 1 px). Inside the letters no point
// lies farther from an edge: no glyph at the largest Size holds a disc of that radius.
inline constexpr float kLargestInkField =
    ink::tongueField(ink::kTurbulenceLimit, 1.5f, 0.0f, 1.2f, 0.3f / 12.0f);
inline constexpr float kWidestAccentRim = ink::accentRimPx(1.0f, 1) / 64.0f;
constexpr float kFarthestLetterDistance = 0.32f;
static_assert(kLargestInkField >= ink::dropRadius(1.0f, 1.0f) * ink::kDropCell &&
                  kFarthestLetterDistance >= kLargestInkField + kWidestAccentRim,
              "the flood must carry the letter distance past the largest ink field and the rim");
// The least distance a flood carries, mask px: small masks, where pixel-sized terms weigh most,
// flood whole.
constexpr int kLeastFloodReachPx = 64;

enum class FloodRange {
  kFarthestUsed,  // from the step that carries seeds kFarthestLetterDistance, then the cap
  kWholeMask,     // from half the mask's power-of-two size, exact everywhere (tests compare)
};

struct FloodPlan {
  int startStep = 1;      // first jump-flood step, texels
  float farPx = 9999.5f;  // distances are held at most this, mask px; the no-seed distance
};

// Returns the first flood step and the distance cap for a mask. A flood from a step s reaches
// 2s - 1 texels; distances beyond kFarthestLetterDistance are then held at the cap (continuous, so
// screen-space derivatives stay small), which the composite cannot tell from the exact ones.
FloodPlan floodPlan(int maskW, int maskH, FloodRange range);

// Mask columns [colBegin, colEnd) and rows [rowBegin, rowEnd) that hold every letter texel. In
// every other column the column distances, the lean seed and the open-side flags are those of a
// column without letters, and outside the rows the depth is 0: the passes that compute them skip
// the rest. The default covers any mask.
struct LetterBounds {
  int colBegin = 0;
  int colEnd = 1 << 30;
  int rowBegin = 0;
  int rowEnd = 1 << 30;
};

// Ensures the six field targets and the four temporaries at maskW x maskH: a target of that size
// is kept, so rebuilds at an unchanged size create no texture. Returns true when all ten exist; on
// false the temporaries are released again and nothing may draw, and the field targets may be a
// mix of old and new sizes (some empty): the caller must treat the cached fields as gone.
bool prepareFieldTargets(InkResources& res, int maskW, int maskH);

// Releases seed textures A and B and the reach and lean scratch targets. Safe when they are empty.
// Only for a failed preparation: the temporaries otherwise live until the resources are released.
void releaseFieldTemporaries(InkResources& res);

// The four field targets the frames read. A rebuild writes either the instance's own (at once) or
// a second set that is swapped in when complete (a staged rebuild), so the frames keep drawing the
// previous fields meanwhile.
struct FieldOutputs {
  fx::RenderTarget* letterSdf = nullptr;
  fx::RenderTarget* depth = nullptr;
  fx::RenderTarget* lean = nullptr;
  fx::RenderTarget* open = nullptr;
};

// Returns the instance's own field targets.
FieldOutputs ownFieldOutputs(InkResources& res);

// One sideways step of the lean (leanSchedule in field_passes.cpp gives their order).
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

// The passes of one rebuild from the coverage mask on, as a run of steps that may be spread over
// frames: the seeds, each jump-flood step, the letter distance field, the reach and depth passes
// (each step, each copy), the lean's seed, steps and open-side flags. Each step binds and sets all
// it draws with, so other instances of the context may draw between two steps.
class FieldBuild {
 public:
  FieldBuild() = default;
  // inkScale: the drawn cap over the reference's, which the falling lean's bends follow.
  FieldBuild(int maskW, int maskH, const LetterBounds& bounds, FloodRange range,
             float inkScale = 1.0f);

  int stepCount() const { return leanEnd; }
  int nextStep() const { return next; }
  bool done() const { return next >= leanEnd; }
  // Rough cost of a step, in full passes over the mask (an area share times the program's weight):
  // enough to cut the run into slices of about the same time.
  float stepCost(int step) const;
  // Runs the next step: makes the output it writes first (an output of a second set may not exist
  // yet) and draws. False, drawing nothing, when that output cannot be made; the step is then not
  // taken. The scratch targets and the coverage mask must exist (prepareFieldTargets).
  bool runStep(fx::GlState& gl, InkResources& res, const FieldOutputs& out,
               FieldPassCounts& counts);

 private:
  int width = 0;  // mask px
  int height = 0;
  LetterBounds letters;
  FloodPlan plan;
  LeanSchedule lean;
  // Step ranges, each ending where the next begins: [0, 1) seeds, flood, distance field, reach,
  // depth, lean (its seed, steps, then the open-side flags).
  int floodEnd = 1;
  int sdfEnd = 1;
  int reachEnd = 1;
  int depthEnd = 1;
  int leanEnd = 1;
  int reachLoop = 0;  // min-plus passes of the reach; a copy follows when odd
  int depthLoop = 0;
  int leanSteps = 0;  // sideways steps of the lean
  int next = 0;
};

// Runs the seed, jump-flood, distance and column-distance passes from the coverage mask into the
// letter distance field, reach, depth, lean and open textures, then unbinds units 0 and 1 (unit 1
// stays active). Needs prepareFieldTargets to have succeeded at the same size. Adds its passes to
// counts. The column passes run within `bounds` only, which must hold every letter texel. The
// lean's sideways cost bends at widths that follow the ink's scale inkScale (the drawn cap over
// the reference's).
void renderDistanceFields(fx::GlState& gl, InkResources& res, int maskW, int maskH,
                          FieldPassCounts& counts, const LetterBounds& bounds = {},
                          FloodRange range = FloodRange::kFarthestUsed, float inkScale = 1.0f);

}  // namespace plumora
