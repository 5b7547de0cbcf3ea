/*
 * Turns the parameters, the resolved look, the frame geometry and the per-instance clock into the
 * uniform records of "ink_turb" and "ink_main". advanceInkClock runs first each frame, since both
 * record builders read the clock's time and envelope. The shaders get the clock reduced by whole
 * kShaderTimePeriod periods in double, and what the reduction took out comes back as per-noise
 * lattice shifts, each reduced by whole lattice periods so the hashed indices match the unreduced
 * clock. The ink's size terms follow the drawn cap height rather than "Size".
 */
#include "effect/frame/frame_uniforms.h"

#include <algorithm>
#include <cmath>

#include "effect/look/resolved_look.h"
#include "platform/ffgl_types.h"
#include "shaders/geometry.h"

namespace plumora {

namespace {

// Copies one colour of the resolved look into a uniform triple.
void copyColor(float (&out)[3], const Rgb& c) {
  out[0] = c.r;
  out[1] = c.g;
  out[2] = c.b;
}

// Returns the horizontal noise frequency per frame height for "Streams".
float streamFrequency(float streams) {
  return 16.0f * streams + 12.0f;
}

// Returns the clock reduced into [0, kShaderTimePeriod), in double.
double reducedClock(double time) {
  // fmod keeps the sign of time: 130.5 gives 2.5, while -1 gives -1, which the next line lifts to
  // 63.
  double wrapped = std::fmod(time, kShaderTimePeriod);
  if (wrapped < 0.0) wrapped += kShaderTimePeriod;  // a clock run backwards
  // Rounding may land exactly on the period; the next representable value down wraps to 0 too.
  return wrapped < kShaderTimePeriod ? wrapped : 0.0;
}

}  // namespace

void advanceInkClock(InkClock& clock, float flowSpeed, float dtSeconds, bool newBeat) {
  clock.time += static_cast<double>(flowSpeed) * static_cast<double>(dtSeconds);
  // The envelope is set before the decay, so the beat's own frame already shows exp(-4 dt): about
  // 0.936 at dt = 1/60.
  if (newBeat) {
    clock.envelope = 1.0f;
  }
  clock.envelope *= std::exp(-4.0f * dtSeconds);
}

float drawnCapHeight(const InkFrameGeometry& geometry, float size) {
  const float capHeight = geometry.lineY[1] - geometry.lineY[0];  // both lines share it
  // With size 0.13 any cap from 0.12987 up returns 0.13 exactly; an inverted pair of lines gives 0
  // below.
  if (capHeight >= 0.999f * size) return size;
  return std::max(capHeight, 0.0f);
}

float inkScale(float drawnCap) {
  // Letters drawn 0.26 frame heights high give 2, doubling splash and erosion scale.
  return drawnCap / kReferenceCap;
}

float shaderTime(const InkClock& clock) {
  return static_cast<float>(reducedClock(clock.time));
}

float latticeShift(double cells) {
  const double period = 2.0 * kNoiseLatticeHalf;
  // Adding the half before flooring centres the result: cells = 3 half-periods floors (4 halves /
  // 2 halves) to 2 and gives -1 half-period. Kept in double until the cast, so weeks of clock lose
  // no cells.
  return static_cast<float>(cells - period * std::floor((cells + kNoiseLatticeHalf) / period));
}

TurbTimeShifts turbTimeShifts(const InkClock& clock) {
  // Whole periods of the shaders' clock, exact in double (0 in the first period).
  const double removed = clock.time - reducedClock(clock.time);
  // The rates are the shader's own float constants: the scroll of the stretched domain (2.4),
  // halved in the warp sums, plus each sum's own drift.
  const double scroll = static_cast<double>(2.4f);
  const double octave = static_cast<double>(2.03f);
  const double warp1 = -(0.5 * scroll + 0.5) * removed;
  const double warp2 = -0.5 * scroll * removed;
  const double warp2x = static_cast<double>(0.3f) * removed;
  const double sum1 = -(scroll + static_cast<double>(0.8f)) * removed;
  const double sum2 = -(static_cast<double>(1.13f) * scroll + static_cast<double>(0.8f)) * removed;
  TurbTimeShifts s;
  double scale = 1.0;
  // Warp sums have two octaves and output sums four; scale is 2.03^k, so octave 2 moves 4.1209
  // times as fast as octave 0.
  for (int k = 0; k < 4; ++k) {
    if (k < 2) {
      s.warpT[k] = latticeShift(scale * warp1);
      s.warpT[k + 2] = latticeShift(scale * warp2);
      s.warpTX[k] = latticeShift(scale * warp2x);
    }
    s.sum1T[k] = latticeShift(scale * sum1);
    s.sum2T[k] = latticeShift(scale * sum2);
    scale *= octave;
  }
  return s;
}

MainTimeShifts mainTimeShifts(const InkClock& clock) {
  const double removed = clock.time - reducedClock(clock.time);
  MainTimeShifts s;
  s.streamT[0] = latticeShift(static_cast<double>(ink::kProfileRate1) * removed);
  s.streamT[1] = latticeShift(-static_cast<double>(ink::kProfileRate2) * removed);
  s.dropT = latticeShift(static_cast<double>(ink::kDropScroll) * removed);
  return s;
}

TurbUniforms turbUniforms(const PlumoraParams& params, const ResolvedLook& look,
                          const InkFrameGeometry& geometry, const InkClock& clock) {
  TurbUniforms u;
  u.size[0] = static_cast<float>(geometry.turbW);
  u.size[1] = static_cast<float>(geometry.turbH);
  u.aspect = geometry.aspect;
  u.time = shaderTime(clock);
  u.timeShifts = turbTimeShifts(clock);
  // The same seed product as in mainUniforms, so both programs hash with one seed.
  u.seed = 1.731f * params.seed;
  u.freq = streamFrequency(params.streams);
  u.warp = 2.2f * params.wobble + 0.3f;
  u.gain = 0.4f * params.sharpness + 0.3f;
  // With the outline, sharpness 1 gives gain 0.7 * 0.8 = 0.56.
  if (look.outline) {
    u.gain *= 0.8f;
  }
  u.dir = ffOptionPosition(params.direction);
  return u;
}

MainUniforms mainUniforms(const PlumoraParams& params, const ResolvedLook& look,
                          const InkFrameGeometry& geometry, const InkClock& clock) {
  MainUniforms u;
  const float height = static_cast<float>(geometry.height);
  // Streams 0 gives frequency 12 and 0.025 frame heights per turbulence unit.
  u.turbScale = 0.3f / streamFrequency(params.streams);
  // Droplets 1 with the outline gives 1.5 - 0.3 + 0.25 = 1.45.
  u.thresh = 1.5f - 0.3f * params.droplets + (look.outline ? 0.25f : 0.0f);
  const float cap = drawnCapHeight(geometry, params.size);
  // The 0.01 floor keeps the division finite when the drawn cap is 0.
  u.erode = 4.0f * u.turbScale / std::max(cap, 0.01f);
  u.aspect = geometry.aspect;
  u.time = shaderTime(clock);
  u.timeShifts = mainTimeShifts(clock);
  u.maskH = static_cast<float>(geometry.maskH);
  u.neonGlow = look.neonGlow ? 1 : 0;
  u.inkScale = inkScale(cap);
  u.splash = 0.55f * params.splashHeight * u.inkScale;
  u.streams = 2.0f * params.streams + 1.2f;
  u.drops = params.droplets;
  u.reveal = params.reveal;
  u.seed = 1.731f * params.seed;
  u.dir = ffOptionPosition(params.direction);
  u.mirror = look.mirror ? 1 : 0;
  u.mirrorAxis = params.mirrorPosition;
  // A zero-height frame still gives a finite pixel height of 1.
  u.pxH = 1.0f / std::max(height, 1.0f);
  u.outline = look.outline ? 1 : 0;
  u.contourOn = look.contourOn ? 1 : 0;
  u.contours = params.contourLines;
  u.contourAxis = geometry.blockTop + 0.01f;
  std::copy(std::begin(geometry.lineY), std::end(geometry.lineY), std::begin(u.lineY));
  u.fieldShift[0] = geometry.fieldShift[0];
  u.fieldShift[1] = geometry.fieldShift[1];
  u.grain = look.grain;
  u.gloss = look.gloss;
  u.ghost = look.ghost;
  u.pulse = clock.envelope * params.beatPulse;
  // The line never goes below one frame pixel, whatever "Line Width" and height give.
  u.linePx = std::max(1.0f, ink::lineWidthPx(params.lineWidth, height));
  u.transparent = look.transparent ? 1 : 0;
  // The slot order follows kMainColorUniforms.
  copyColor(u.colors[0], look.bg);
  copyColor(u.colors[1], look.text1);
  copyColor(u.colors[2], look.text2);
  copyColor(u.colors[3], look.ink1);
  copyColor(u.colors[4], look.ink2);
  copyColor(u.colors[5], look.line1);
  copyColor(u.colors[6], look.line2);
  copyColor(u.colors[7], look.mirText);
  return u;
}

}  // namespace plumora
