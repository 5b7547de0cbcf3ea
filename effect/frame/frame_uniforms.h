// The values of every uniform of the two per-frame programs ("ink_turb" and "ink_main") and the
// animation state behind them (effect clock, pulse envelope). Pure CPU: no GL, no allocation.
#pragma once

#include "effect/look/param_table.h"
#include "shaders/geometry.h"

namespace plumora {

struct ResolvedLook;

// Animation state kept per instance from frame to frame; never reset while the instance lives.
// The clock is a double: installations run for weeks, and a float clock takes steps 17 % too large
// after 15.5 hours at the default speed and stops after about 106 hours.
struct InkClock {
  double time = 0.0;      // effect clock, seconds scaled by "Flow Speed"
  float envelope = 0.0f;  // pulse envelope: 1 on a beat, decaying exponentially toward 0
};

// Period (effect seconds) of the clock the shaders receive as uTime. Below 64 a float resolves the
// clock to 8 microseconds, so every time product the shaders form stays as exact as in the first
// minute; and the first 64 seconds are drawn exactly as they always were.
inline constexpr double kShaderTimePeriod = 64.0;

// Half the period, in cells, of every noise lattice that time moves (ink::kNoiseLatticeHalf, in
// double): the shaders reduce such a lattice index into [-kNoiseLatticeHalf, kNoiseLatticeHalf)
// before hashing it (ink::latticeWrap), so a shift by whole periods changes nothing.
inline constexpr double kNoiseLatticeHalf = static_cast<double>(ink::kNoiseLatticeHalf);

// The effect clock as the shaders receive it: reduced into [0, kShaderTimePeriod) in double.
float shaderTime(const InkClock& clock);

// Returns cells reduced by whole lattice periods into [-kNoiseLatticeHalf, kNoiseLatticeHalf]
// (the top end only by the float rounding); cells is formed in double by the caller.
float latticeShift(double cells);

// What the reduction of the shaders' clock took out, as lattice shifts of the "ink_turb" noise sums
// for the rising pattern (the falling one uses the negatives), cells: octave k of a sum moves
// 2.03^k times as fast as its first octave. All 0 while the clock is below kShaderTimePeriod.
struct TurbTimeShifts {
  float warpT[4] = {0.0f, 0.0f, 0.0f,
                    0.0f};         // uWarpT: y of warp sum 1 (octaves 0, 1), sum 2 (0, 1)
  float warpTX[2] = {0.0f, 0.0f};  // uWarpTX: x of warp sum 2, octaves 0, 1
  float sum1T[4] = {0.0f, 0.0f, 0.0f, 0.0f};  // uSum1T: y of Line 1's output sum, octaves 0..3
  float sum2T[4] = {0.0f, 0.0f, 0.0f, 0.0f};  // uSum2T: y of Line 2's output sum, octaves 0..3
};

// The shifts of "ink_turb" for the effect clock at `time`.
TurbTimeShifts turbTimeShifts(const InkClock& clock);

// The same for the noises "ink_main" moves with time.
struct MainTimeShifts {
  float streamT[2] = {0.0f, 0.0f};  // uStreamT: the two column-profile noises, cells
  float dropT = 0.0f;               // uDropT: droplet lattice, cells upward
};

MainTimeShifts mainTimeShifts(const InkClock& clock);

// Advances the clock by flowSpeed * dtSeconds and the envelope (set to 1 on a beat, then decayed by
// exp(-4 dt) in the same frame).
void advanceInkClock(InkClock& clock, float flowSpeed, float dtSeconds, bool newBeat);

// Frame geometry the uniforms depend on.
struct InkFrameGeometry {
  int width = 0;                              // frame W, pixels
  int height = 0;                             // frame H, pixels
  float aspect = 1.0f;                        // W / H (W when H <= 1)
  int maskH = 64;                             // coverage-mask height, texels
  int turbW = 64;                             // turbulence texture, texels
  int turbH = 144;                            //
  float lineY[4] = {0.0f, 1.0f, 0.0f, 1.0f};  // baselines and cap tops, frame heights (y up)
  float blockTop = 0.5f;                      // top of the title block, frame heights
  float fieldShift[2] = {0.0f, 0.0f};         // title moved since the fields were built, frame uv
};

// Frame heights covered by the turbulence rows: start and extent (-0.5 to 1.75), so the mirror
// and ghost copies, which look outside the frame, still find turbulence.
inline constexpr float kTurbSpanStart = -0.5f;
inline constexpr float kTurbSpanExtent = 2.25f;

// The cap height (frame heights) at which the ink's size terms (its height, the wobble of the
// column its lean is read at, the droplets) have their base values: the default "Size".
inline constexpr float kReferenceCap = 0.13f;

// Returns the cap height the title is drawn at, frame heights: "Size", or less where the placement
// shrank a title too long for the frame's width. "Size" itself where the placement drew it within
// its float noise, so a title that fits keeps the value the host set bit for bit.
float drawnCapHeight(const InkFrameGeometry& geometry, float size);

// Returns the scale of every size term of the ink for letters drawn drawnCap frame heights high:
// the ink is the reference title's scaled with its letters. 1 exactly at kReferenceCap, and the
// same for the same letters whatever "Size" asked for before the title was shrunk.
float inkScale(float drawnCap);

// Uniforms of "ink_turb"; their names are in kTurbUniformFields (uniform_fields.h).
struct TurbUniforms {
  float size[2] = {0.0f, 0.0f};                        // uSize, texels
  float aspect = 1.0f;                                 // uAspect
  float time = 0.0f;                                   // uTime, shaderTime of the clock
  TurbTimeShifts timeShifts;                           // uWarpT, uWarpTX, uSum1T, uSum2T
  float seed = 0.0f;                                   // uSeed
  float freq = 0.0f;                                   // uFreq, per frame height
  float warp = 0.0f;                                   // uWarp
  float gain = 0.0f;                                   // uGain
  int dir = 0;                                         // uDir
  float spanY[2] = {kTurbSpanStart, kTurbSpanExtent};  // uSpanY
};

// Uniforms of "ink_main"; their names are in kMainUniformFields (uniform_fields.h), the samplers'
// units in kCompositeSamplers.
struct MainUniforms {
  float turbScale = 0.0f;  // uL: frame heights per turbulence unit
  float body = 1.5f;       // uBody
  float thresh = 0.0f;     // uThresh, turbulence units
  float gapT = 1.1f;       // uGapT
  float erode = 0.0f;      // uErode: 4 uL / drawn cap height
  float spanY[2] = {kTurbSpanStart, kTurbSpanExtent};
  float aspect = 1.0f;
  float time = 0.0f;          // uTime, shaderTime of the clock
  MainTimeShifts timeShifts;  // uStreamT, uDropT
  float maskH = 64.0f;        // texels
  int neonGlow = 0;           // 1: the style's glow is added (from unit 5)
  float splash = 0.0f;        // frame heights: 0.55 Splash Height inkScale
  float inkScale = 1.0f;      // uInkScale: the ink's size terms over the reference title's
  float streams = 0.0f;
  float drops = 0.0f;
  float reveal = 1.0f;
  float seed = 0.0f;
  int dir = 0;
  int mirror = 0;
  float mirrorAxis = 0.5f;  // frame heights
  float pxH = 1.0f;         // one frame pixel, frame heights
  int outline = 0;
  int contourOn = 0;
  float contours = 0.0f;
  float contourAxis = 0.0f;  // frame heights
  float lineY[4] = {0.0f, 1.0f, 0.0f, 1.0f};
  float fieldShift[2] = {0.0f, 0.0f};  // frame uv: the fields are read at uv - fieldShift
  float grain = 0.0f;
  float gloss = 0.0f;
  float ghost = 0.0f;
  float pulse = 0.0f;
  float linePx = 1.0f;  // frame pixels
  int transparent = 0;
  // bg, text1, text2, ink1, ink2, line1, line2, mirText: RGB 0..1
  float colors[8][3] = {};
};

// Names of the eight colour uniforms, in the order of MainUniforms::colors.
inline constexpr const char* kMainColorUniforms[8] = {"uBg",   "uText1", "uText2", "uInk1",
                                                      "uInk2", "uLine1", "uLine2", "uMirText"};

// Computes the uniforms of "ink_turb"; the look's outline switch lowers the detail gain.
TurbUniforms turbUniforms(const PlumoraParams& params, const ResolvedLook& look,
                          const InkFrameGeometry& geometry, const InkClock& clock);

// Computes the uniforms of "ink_main". The erosion weight and the ink's size terms follow the
// drawn cap height (drawnCapHeight), so the same letters get the same ink whatever "Size" asked.
MainUniforms mainUniforms(const PlumoraParams& params, const ResolvedLook& look,
                          const InkFrameGeometry& geometry, const InkClock& clock);

}  // namespace plumora
