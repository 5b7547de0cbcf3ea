// The values of every uniform of the two per-frame programs ("ink_turb" and "ink_main") and the
// animation state behind them (effect clock, pulse envelope). Pure CPU: no GL, no allocation.
#pragma once

namespace plumora {

struct ResolvedLook;

// Animation state kept per instance from frame to frame; never reset while the instance lives.
// The clock is a double: installations run for weeks, and a float clock takes steps 17 % too large
// after 15.5 hours at the default speed and stops after about 106 hours.
struct InkClock {
  double time = 0.0;      // effect clock, seconds scaled by "Flow Speed"
  float envelope = 0.0f;  // pulse envelope: 1 on a beat, decaying exponentially toward 0
};

// Period (effect seconds) of the time the shaders receive. Below 8192 a float still resolves
// half a millisecond, so the shaders' time products move as smoothly as in the first minute; and
// every factor the shaders apply to the time (0.21, 0.33, 0.3, 0.5, 0.8, 2.4, 7.31, 26) turns 8000
// into a whole number, so each phase and noise-lattice offset lands on a whole turn or cell.
inline constexpr double kShaderTimePeriod = 8000.0;

// The effect clock as the shaders receive it: reduced into [0, kShaderTimePeriod) in double, so it
// stays exact in a float however long the instance has run.
float shaderTime(const InkClock& clock);

// Advances the clock by flowSpeed * dtSeconds and the envelope (set to 1 on a beat, then decayed by
// exp(-4 dt) in the same frame).
void advanceInkClock(InkClock& clock, float flowSpeed, float dtSeconds, bool newBeat);

// Current values of the parameters the per-frame passes read, in each parameter's own units.
struct InkParams {
  float size = 0.13f;            // "Size"
  float splashHeight = 0.5f;     // "Splash Height"
  float streams = 0.7f;          // "Streams"
  float wobble = 0.9f;           // "Wobble"
  float sharpness = 0.8f;        // "Sharpness"
  float droplets = 0.35f;        // "Droplets"
  float flowSpeed = 0.6f;        // "Flow Speed"
  float direction = 0.0f;        // "Direction" (option value)
  float reveal = 1.0f;           // "Reveal"
  float beatPulse = 0.3f;        // "Beat Pulse"
  float seed = 0.0f;             // "Seed"
  float mirrorPosition = 0.53f;  // "Mirror Position"
  float contourLines = 0.6f;     // "Contour Lines"
  float lineWidth = 0.25f;       // "Line Width"
};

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

// Uniforms of "ink_turb", in the order they are set.
struct TurbUniforms {
  float size[2] = {0.0f, 0.0f};                        // uSize, texels
  float aspect = 1.0f;                                 // uAspect
  float time = 0.0f;                                   // uTime, shaderTime of the clock
  float seed = 0.0f;                                   // uSeed
  float freq = 0.0f;                                   // uFreq, per frame height
  float warp = 0.0f;                                   // uWarp
  float gain = 0.0f;                                   // uGain
  int dir = 0;                                         // uDir
  float spanY[2] = {kTurbSpanStart, kTurbSpanExtent};  // uSpanY
};

// Uniforms of "ink_main", in the order they are set (the sampler units are fixed: 0 letter
// distance field, 1 reach, 2 depth, 3 turbulence).
struct MainUniforms {
  float l = 0.0f;       // uL, turbulence units -> frame heights
  float body = 1.5f;    // uBody
  float thresh = 0.0f;  // uThresh, turbulence units
  float gapT = 1.1f;    // uGapT
  float erode = 0.0f;   // uErode: 4 uL / fitted cap height
  float spanY[2] = {kTurbSpanStart, kTurbSpanExtent};
  float aspect = 1.0f;
  float time = 0.0f;
  float maskH = 64.0f;  // texels
  int style = 0;
  float splash = 0.0f;  // frame heights: 0.55 Splash Height, scaled as the title was to fit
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
TurbUniforms turbUniforms(const InkParams& params, const ResolvedLook& look,
                          const InkFrameGeometry& geometry, const InkClock& clock);

// Computes the uniforms of "ink_main". The erosion weight and the ink height follow the fitted cap
// height of the placement (geometry.lineY) where the title was shrunk to fit the frame's width.
MainUniforms mainUniforms(const InkParams& params, const ResolvedLook& look,
                          const InkFrameGeometry& geometry, const InkClock& clock);

}  // namespace plumora
