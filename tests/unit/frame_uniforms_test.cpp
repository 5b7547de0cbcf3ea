// Uniform values of the two per-frame programs, the effect clock and the pulse envelope.
#include "effect/frame/frame_uniforms.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "effect/frame/ink_frame.h"
#include "effect/look/resolved_look.h"
#include "effect/plumora.h"

namespace plumora {
namespace {

InkFrameGeometry geometryOf(int width, int height) {
  InkFrameGeometry g;
  g.width = width;
  g.height = height;
  g.aspect = height > 1 ? float(width) / float(height) : float(width);
  g.maskH = std::min(std::max(height, 64), 1080);
  return g;
}

// One row: a change to the default parameters / look, and the expected values.
struct UniformCase {
  const char* what;
  std::function<void(PlumoraParams&, ResolvedLook&)> change;
  float turbScale, erode, thresh, gain, warp, freq, streams;
};

TEST(FrameUniformsTest, InkShapingValuesFollowTheParameters) {
  const UniformCase cases[] = {
      {"defaults", [](PlumoraParams&, ResolvedLook&) {}, 0.0129310f, 0.397878f, 1.395f, 0.62f,
       2.28f, 23.2f, 2.6f},
      {"outline", [](PlumoraParams&, ResolvedLook& l) { l.outline = true; }, 0.0129310f, 0.397878f,
       1.645f, 0.496f, 2.28f, 23.2f, 2.6f},
      {"Streams 0", [](PlumoraParams& p, ResolvedLook&) { p.streams = 0.0f; }, 0.025f,
       4.0f * 0.025f / 0.13f, 1.395f, 0.62f, 2.28f, 12.0f, 1.2f},
      {"Streams 1", [](PlumoraParams& p, ResolvedLook&) { p.streams = 1.0f; }, 0.3f / 28.0f,
       4.0f * 0.3f / 28.0f / 0.13f, 1.395f, 0.62f, 2.28f, 28.0f, 3.2f},
      {"Size at the erosion floor", [](PlumoraParams& p, ResolvedLook&) { p.size = 0.005f; },
       0.0129310f, 4.0f * 0.0129310f / 0.01f, 1.395f, 0.62f, 2.28f, 23.2f, 2.6f},
      {"Droplets 1, Sharpness 0, Wobble 0",
       [](PlumoraParams& p, ResolvedLook&) {
         p.droplets = 1.0f;
         p.sharpness = 0.0f;
         p.wobble = 0.0f;
       },
       0.0129310f, 0.397878f, 1.2f, 0.3f, 0.3f, 23.2f, 2.6f},
  };
  const InkFrameGeometry g = geometryOf(1920, 1080);
  for (const UniformCase& c : cases) {
    SCOPED_TRACE(c.what);
    PlumoraParams p;
    ResolvedLook look;
    c.change(p, look);
    const TurbUniforms t = turbUniforms(p, look, g, InkClock{});
    const MainUniforms m = mainUniforms(p, look, g, InkClock{});
    EXPECT_NEAR(m.turbScale, c.turbScale, 1e-6f);
    EXPECT_NEAR(m.erode, c.erode, 1e-5f * c.erode);
    EXPECT_NEAR(m.thresh, c.thresh, 1e-6f);
    EXPECT_NEAR(t.gain, c.gain, 1e-6f);
    EXPECT_NEAR(t.warp, c.warp, 1e-6f);
    EXPECT_NEAR(t.freq, c.freq, 1e-5f);
    EXPECT_NEAR(m.streams, c.streams, 1e-6f);
  }
}

// A title too long for the frame is shrunk below the cap height "Size" asks for. The erosion and
// every size term of the ink follow the letters drawn, scaled from the reference title (cap
// kReferenceCap): the same drawn letters get the same ink whatever "Size" asked, a title that fits
// at the reference cap keeps its values bit for bit, and a smaller or larger title scales its ink
// with its letters.
TEST(FrameUniformsTest, ErosionAndInkSizeFollowTheDrawnCapHeight) {
  struct Case {
    const char* what;
    float size;
    float capBottom, capTop;  // Line 1 baseline and cap top as placed, frame heights
    float erode, inkScale;
  };
  const float l = 0.3f / 23.2f;
  const Case cases[] = {
      {"fits", 0.13f, 0.26f, 0.39f, 4.0f * l / 0.13f, 1.0f},
      {"fits, placement float noise", 0.13f, 0.26f, 0.26f + 0.1299999f, 4.0f * l / 0.13f, 1.0f},
      {"Size 0.13 shrunk to 0.07", 0.13f, 0.3f, 0.37f, 4.0f * l / 0.07f, 0.07f / 0.13f},
      {"Size 0.4 shrunk to 0.07", 0.4f, 0.3f, 0.37f, 4.0f * l / 0.07f, 0.07f / 0.13f},
      {"Size 0.4 fits", 0.4f, 0.3f, 0.7f, 4.0f * l / 0.4f, 0.4f / 0.13f},
      {"Size 0.03 fits", 0.03f, 0.3f, 0.33f, 4.0f * l / 0.03f, 0.03f / 0.13f},
      {"shrunk below the erosion floor", 0.4f, 0.3f, 0.305f, 4.0f * l / 0.01f, 0.005f / 0.13f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PlumoraParams p;
    p.size = c.size;
    InkFrameGeometry g = geometryOf(1920, 1080);
    g.lineY[0] = c.capBottom;
    g.lineY[1] = c.capTop;
    g.lineY[2] = c.capBottom - 0.2f;  // Line 2 below, the same cap height
    g.lineY[3] = c.capTop - 0.2f;
    const MainUniforms m = mainUniforms(p, ResolvedLook{}, g, InkClock{});
    EXPECT_NEAR(m.erode, c.erode, 1e-4f * c.erode);
    EXPECT_NEAR(m.inkScale, c.inkScale, 1e-4f * c.inkScale);
    EXPECT_NEAR(m.splash, 0.275f * c.inkScale, 1e-4f * c.inkScale);
  }
}

// The rule itself: 1 exactly at the reference cap (the default title's picture cannot move by a
// bit), proportional to the drawn cap, and a function of the drawn cap alone, so two "Size" values
// that draw the same letters give the very same uniforms.
TEST(FrameUniformsTest, InkScaleIsTheDrawnCapOverTheReference) {
  EXPECT_EQ(inkScale(kReferenceCap), 1.0f);
  EXPECT_EQ(kReferenceCap, PlumoraParams{}.size) << "the reference is the default title's cap";
  EXPECT_FLOAT_EQ(inkScale(0.5f * kReferenceCap), 0.5f);
  EXPECT_FLOAT_EQ(inkScale(3.0f * kReferenceCap), 3.0f);

  InkFrameGeometry g = geometryOf(1920, 1080);
  g.lineY[0] = 0.3f;
  g.lineY[1] = 0.3412f;  // a long title shrunk to 0.0412 frame heights
  g.lineY[2] = 0.1f;
  g.lineY[3] = 0.1412f;
  MainUniforms bySize[2];
  const float sizes[2] = {0.13f, 0.4f};
  for (int i = 0; i < 2; ++i) {
    PlumoraParams p;
    p.size = sizes[i];
    EXPECT_EQ(drawnCapHeight(g, p.size), g.lineY[1] - g.lineY[0]);
    bySize[i] = mainUniforms(p, ResolvedLook{}, g, InkClock{});
  }
  EXPECT_EQ(bySize[0].splash, bySize[1].splash);
  EXPECT_EQ(bySize[0].inkScale, bySize[1].inkScale);
  EXPECT_EQ(bySize[0].erode, bySize[1].erode);
}

TEST(FrameUniformsTest, PixelSizedValuesFollowTheFrameHeight) {
  struct Case {
    int height;
    float lineWidth;
    float linePx;
    float pxH;
  };
  const Case cases[] = {
      {1080, 0.25f, 2.0f, 1.0f / 1080.0f},
      {360, 0.25f, 1.0f, 1.0f / 360.0f},  // 0.667 raised to one pixel
      {2160, 1.0f, 10.0f, 1.0f / 2160.0f},
      {0, 0.25f, 1.0f, 1.0f},  // no height: one pixel is the whole frame
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "H " << c.height);
    PlumoraParams p;
    p.lineWidth = c.lineWidth;
    const MainUniforms m = mainUniforms(p, ResolvedLook{}, geometryOf(640, c.height), InkClock{});
    EXPECT_NEAR(m.linePx, c.linePx, 1e-5f);
    EXPECT_FLOAT_EQ(m.pxH, c.pxH);
  }
}

TEST(FrameUniformsTest, SharedValuesAgreeBetweenThePassesAndFrameDataIsPassedOn) {
  PlumoraParams p;
  p.seed = 10.0f;
  p.direction = 2.49f;
  InkFrameGeometry g = geometryOf(1280, 720);
  g.maskH = 720;
  g.turbW = 640;
  g.turbH = 810;
  g.lineY[0] = 0.1f;
  g.lineY[1] = 0.2f;
  g.lineY[2] = 0.3f;
  g.lineY[3] = 0.4f;
  g.blockTop = 0.42f;
  const InkClock clock{12.5, 0.5f};
  const TurbUniforms t = turbUniforms(p, ResolvedLook{}, g, clock);
  const MainUniforms m = mainUniforms(p, ResolvedLook{}, g, clock);

  EXPECT_EQ(t.size[0], 640.0f);
  EXPECT_EQ(t.size[1], 810.0f);
  EXPECT_EQ(t.dir, 2);
  for (const auto& [turbValue, mainValue] : {std::pair{t.time, m.time},
                                             {t.seed, m.seed},
                                             {t.aspect, m.aspect},
                                             {t.spanY[0], m.spanY[0]},
                                             {t.spanY[1], m.spanY[1]},
                                             {float(t.dir), float(m.dir)}}) {
    EXPECT_EQ(turbValue, mainValue);
  }
  EXPECT_FLOAT_EQ(m.seed, 17.31f);
  EXPECT_EQ(m.spanY[0], -0.5f);
  EXPECT_EQ(m.spanY[1], 2.25f);
  EXPECT_EQ(m.maskH, 720.0f);
  EXPECT_FLOAT_EQ(m.contourAxis, 0.43f);
  EXPECT_EQ(m.lineY[3], 0.4f);
  EXPECT_FLOAT_EQ(m.pulse, 0.5f * 0.3f);

  // "Direction" is an option: 2.5 rounds up, and values beyond the labels are passed unclamped.
  p.direction = 2.5f;
  EXPECT_EQ(mainUniforms(p, ResolvedLook{}, g, clock).dir, 3);
  p.direction = 5.0f;
  EXPECT_EQ(turbUniforms(p, ResolvedLook{}, g, clock).dir, 5);
}

TEST(FrameUniformsTest, LookIsUploadedWithColoursInUniformOrder) {
  ResolvedLook look;
  look.neonGlow = true;
  look.mirror = true;
  look.contourOn = true;
  look.transparent = true;
  look.grain = 0.25f;
  look.gloss = 0.5f;
  look.ghost = 0.75f;
  Rgb* colors[8] = {&look.bg,   &look.text1, &look.text2, &look.ink1,
                    &look.ink2, &look.line1, &look.line2, &look.mirText};
  for (int i = 0; i < 8; ++i) {
    *colors[i] = Rgb{i * 0.1f, i * 0.1f + 0.01f, i * 0.1f + 0.02f};
  }
  const MainUniforms m = mainUniforms(PlumoraParams{}, look, geometryOf(640, 360), InkClock{});
  EXPECT_EQ(m.neonGlow, 1);
  EXPECT_EQ(m.mirror, 1);
  EXPECT_EQ(m.outline, 0);
  EXPECT_EQ(m.contourOn, 1);
  EXPECT_EQ(m.transparent, 1);
  EXPECT_EQ(m.grain, 0.25f);
  EXPECT_EQ(m.gloss, 0.5f);
  EXPECT_EQ(m.ghost, 0.75f);
  for (int i = 0; i < 8; ++i) {
    SCOPED_TRACE(kMainColorUniforms[i]);
    EXPECT_EQ(m.colors[i][0], colors[i]->r);
    EXPECT_EQ(m.colors[i][1], colors[i]->g);
    EXPECT_EQ(m.colors[i][2], colors[i]->b);
  }
}

TEST(InkClockTest, BeatSetsEnvelopeAndDecaysItInTheSameFrame) {
  InkClock clock;
  const float dt = 1.0f / 60.0f;
  advanceInkClock(clock, 0.6f, dt, true);
  EXPECT_NEAR(clock.envelope, 0.93551f, 1e-5f);
  EXPECT_NEAR(clock.envelope * 0.3f, 0.28065f, 1e-5f);
  EXPECT_NEAR(clock.time, 0.01f, 1e-7f);

  // Without further beats it halves about every 0.173 s and never goes below 0.
  for (int i = 0; i < 10; ++i) {
    advanceInkClock(clock, 0.6f, dt, false);
  }
  EXPECT_NEAR(clock.envelope, std::exp(-4.0f * 11.0f / 60.0f), 1e-5f);
  for (int i = 0; i < 100000; ++i) {
    advanceInkClock(clock, 0.6f, 0.1f, false);
  }
  EXPECT_GE(clock.envelope, 0.0f);
  EXPECT_LT(clock.envelope, 1e-6f);
}

TEST(InkClockTest, FlowSpeedZeroFreezesTheClockAndTheTimeUniforms) {
  InkClock clock{3.0, 0.0f};
  const InkFrameGeometry g = geometryOf(640, 360);
  PlumoraParams p;
  p.flowSpeed = 0.0f;
  const TurbUniforms before = turbUniforms(p, ResolvedLook{}, g, clock);
  for (int i = 0; i < 5; ++i) {
    advanceInkClock(clock, p.flowSpeed, 0.1f, i == 2);
  }
  EXPECT_EQ(clock.time, 3.0f);
  EXPECT_EQ(turbUniforms(p, ResolvedLook{}, g, clock).time, before.time);
  EXPECT_EQ(mainUniforms(p, ResolvedLook{}, g, clock).time, 3.0f);
}

// Every time value the shaders receive besides the clock: the lattice shifts (cells).
std::vector<float> shiftsOf(const InkClock& clock) {
  const TurbTimeShifts a = turbTimeShifts(clock);
  const MainTimeShifts b = mainTimeShifts(clock);
  std::vector<float> words(std::begin(a.warpT), std::end(a.warpT));
  words.insert(words.end(), std::begin(a.warpTX), std::end(a.warpTX));
  words.insert(words.end(), std::begin(a.sum1T), std::end(a.sum1T));
  words.insert(words.end(), std::begin(a.sum2T), std::end(a.sum2T));
  words.insert(words.end(), std::begin(b.streamT), std::end(b.streamT));
  words.push_back(b.dropT);
  return words;
}

// The rate (cells per effect second) at which each shift's noise moves, in the order of shiftsOf:
// the shaders' own products of the clock (their float constants), octave k of a sum 2.03^k faster.
std::vector<long double> shiftRates() {
  const long double scroll = static_cast<long double>(2.4f);
  const long double octave = static_cast<long double>(2.03f);
  const long double warp1 = -(0.5L * scroll + 0.5L);
  const long double warp2 = -0.5L * scroll;
  const long double warp2x = static_cast<long double>(0.3f);
  const long double sum1 = -(scroll + static_cast<long double>(0.8f));
  const long double sum2 =
      -(static_cast<long double>(1.13f) * scroll + static_cast<long double>(0.8f));
  return {warp1,
          warp1 * octave,
          warp2,
          warp2 * octave,
          warp2x,
          warp2x * octave,
          sum1,
          sum1 * octave,
          sum1 * octave * octave,
          sum1 * octave * octave * octave,
          sum2,
          sum2 * octave,
          sum2 * octave * octave,
          sum2 * octave * octave * octave,
          static_cast<long double>(0.21f),
          -static_cast<long double>(0.33f),
          26.0L};
}

constexpr long double kLatticePeriod = 2.0L * static_cast<long double>(kNoiseLatticeHalf);

// Returns x with whole lattice periods taken out, into [-half, half).
long double latticeRemainder(long double x) {
  return x - kLatticePeriod * std::floor((x + kLatticePeriod / 2) / kLatticePeriod);
}

TEST(InkClockTest, LatticeShiftReducesByWholePeriodsIntoTheCentredRange) {
  const double h = kNoiseLatticeHalf;
  const struct {
    double cells;
    float expected;
  } cases[] = {{0.0, 0.0f},
               {-12.25, -12.25f},
               {h - 0.5, float(h - 0.5)},
               {h, float(-h)},
               {-h, float(-h)},
               {3.0 * h + 1.0, float(-h + 1.0)},
               {-3.0 * h, float(h) * -1.0f},
               {2.0 * h * 1e6 + 0.5, 0.5f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cells);
    EXPECT_EQ(latticeShift(c.cells), c.expected);
  }
}

// Installations run for weeks. On day 30 at the default Flow Speed a frame still advances the clock
// by exactly its step; and what each noise of the shaders sees of the time (its product of the
// reduced clock plus its lattice shift) equals the product of the full clock, whole lattice periods
// aside, to a float's resolution: checked against an extended-precision reference, frame by frame
// across the reductions of the clock, at the time the shaders' clock used to wrap (8000) and on day
// 30. The first period gets no shift at all, so the first minute is drawn as it always was.
TEST(InkClockTest, ThirtyDaysOnTheClockStillStepSmoothly) {
  const InkFrameGeometry g = geometryOf(640, 360);
  PlumoraParams p;
  const float dt = 1.0f / 60.0f;
  const double step = static_cast<double>(p.flowSpeed) * static_cast<double>(dt);
  const std::vector<long double> rates = shiftRates();
  for (const double start : {0.0, kShaderTimePeriod - 0.3, 8000.0 - 0.3, 15.5 * 3600.0 * 0.6,
                             106.0 * 3600.0 * 0.6, 30.0 * 86400.0 * 0.6}) {
    SCOPED_TRACE(testing::Message() << "effect time " << start);
    InkClock clock;
    clock.time = start;
    const double before = clock.time;
    float shaderBefore = turbUniforms(p, ResolvedLook{}, g, clock).time;
    for (int frame = 0; frame < 60; ++frame) {
      advanceInkClock(clock, p.flowSpeed, dt, false);
      SCOPED_TRACE(testing::Message() << "frame " << frame);
      const float shaderTime = turbUniforms(p, ResolvedLook{}, g, clock).time;
      ASSERT_EQ(mainUniforms(p, ResolvedLook{}, g, clock).time, shaderTime);
      ASSERT_GE(shaderTime, 0.0f);
      ASSERT_LT(shaderTime, float(kShaderTimePeriod));
      // The shaders' clock moves by the frame's step, or wraps by exactly one period.
      float moved = shaderTime - shaderBefore;
      if (moved < 0.0f) moved += float(kShaderTimePeriod);
      ASSERT_NEAR(moved, step, 1e-5);
      shaderBefore = shaderTime;
      const std::vector<float> shifts = shiftsOf(clock);
      ASSERT_EQ(shifts.size(), rates.size());
      for (size_t i = 0; i < rates.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "shift " << i);
        ASSERT_LE(std::fabs(shifts[i]), kNoiseLatticeHalf);
        // What the shader adds up, in float; the reference in long double from the full clock.
        const float product = float(rates[i]) * shaderTime;
        const long double seen =
            static_cast<long double>(product) + static_cast<long double>(shifts[i]);
        const long double exact = rates[i] * static_cast<long double>(clock.time);
        // A float of up to 16384 resolves 1/512 of a cell; the product adds its own rounding.
        ASSERT_NEAR(double(latticeRemainder(seen - exact)), 0.0, 4e-3);
        if (clock.time < kShaderTimePeriod) {
          ASSERT_EQ(shifts[i], 0.0f);
        }
      }
    }
    EXPECT_NEAR(clock.time - before, 60.0 * step, 1e-7);
  }
}

}  // namespace
}  // namespace plumora
