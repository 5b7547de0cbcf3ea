// The CPU's inverses of the shaders' geometry: each bound part holds the shaders' own formula
// (shaders/geometry.glsl) at its limit, and holds it tightly, so a bound shrunk or loosened apart
// from the formula fails here before any picture shows it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "effect/bounds/composite_bounds.h"
#include "effect/frame/frame_uniforms.h"
#include "shaders/geometry.h"
#include "text/glyph_mesh.h"
#include "unit/support/plain_look.h"

namespace plumora {
namespace {

TEST(InkGeometry, TheReachBoundIsWhereTheTongueAtTheLimitStopsShowing) {
  struct Case {
    const char* what;
    float thresh, l, drops, margin;
  };
  const Case cases[] = {
      {"default look, fill margin", 1.395f, 0.3f / 23.2f, 0.35f, 1.0f / 1080.0f},
      {"least threshold, largest scale", 1.2f, 0.3f / 12.0f, 1.0f, 1.0f / 270.0f},
      {"outlined, thick strokes", 1.75f, 0.3f / 28.0f, 0.0f, 9.0f / 540.0f},
      {"no margin", 1.5f, 0.3f / 20.0f, 0.5f, 0.0f},
  };
  for (const Case& c : cases) {
    MainUniforms u = test::plainLook();
    u.thresh = c.thresh;
    u.turbScale = c.l;
    u.drops = c.drops;
    const float s = reachInLocalHeights(u, c.margin);
    const float field = ink::tongueField(kTurbulenceLimit, u.body, s, u.thresh, u.turbScale);
    EXPECT_NEAR(field, -c.margin, 1e-5f) << c.what << ": the tongue's field at the bound";
    // The droplets' chance at the bound is below the least that draws one, for any turbulence.
    const float chance = ink::dropChance(u.drops, ink::dropZone(s), 4.0f * kTurbulenceLimit);
    EXPECT_LE(chance, ink::kDropLeastChance) << c.what;
  }
}

TEST(InkGeometry, TheCurlBackInvertsTheSeedCost) {
  const float maskH = 1080.0f;
  for (const float up : {0.001f, 0.02f, 0.1f, 0.4f, 1.5f}) {
    const float back = curlBack(up);
    // The seed cost in mask px for a point `back` frame heights past the skyline, in frame heights.
    const float cost = ink::seedCost(back * maskH, maskH) / maskH;
    EXPECT_NEAR(cost, up, 1e-4f * std::max(up, 1.0f)) << up;
  }
}

// ink_main's vnoise1 over the shared hash and lattice.
float vnoise1(float x) {
  const float i = std::floor(x);
  const float f = x - i;
  const float smooth = f * f * (3.0f - 2.0f * f);
  const float h0 = ink::hash11(ink::latticeWrap(i));
  return h0 + (ink::hash11(ink::latticeWrap(i + 1.0f)) - h0) * smooth;
}

float profileAt(const MainUniforms& u, int channel, float x) {
  const float column = ink::profileColumn(channel, x);
  const float seed = ink::profileSeed(channel, u.seed);
  return ink::profileOf(
      vnoise1(ink::profileArg1(column, u.streams, seed, u.time, u.timeShifts.streamT[0])),
      vnoise1(ink::profileArg2(column, u.streams, seed, u.time, u.timeShifts.streamT[1])));
}

TEST(InkGeometry, TheProfileBoundHoldsEveryColumnAndStaysClose) {
  std::uint32_t state = 7u;
  const auto next = [&state] {
    state = state * 1664525u + 1013904223u;
    return static_cast<float>(state >> 8) / 16777216.0f;
  };
  float excess = 0.0f;  // how far the bound lies above the largest profile, summed
  float worstExcess = 0.0f;
  for (int trial = 0; trial < 400; ++trial) {
    MainUniforms u = test::plainLook();
    u.seed = 1.731f * std::floor(next() * 100.0f);
    u.streams = 1.2f + 2.0f * next();
    u.time = 64.0f * next();
    u.timeShifts.streamT[0] = 200.0f * (next() - 0.5f);
    u.timeShifts.streamT[1] = 200.0f * (next() - 0.5f);
    const int channel = trial % 4;
    const float x0 = 1.8f * next();
    const float x1 = x0 + 0.15f * next();
    const float bound = profileBound(u, channel, x0, x1);
    float highest = 0.0f;
    for (int k = 0; k <= 64; ++k) {
      const float x = x0 + (x1 - x0) * static_cast<float>(k) / 64.0f;
      highest = std::max(highest, profileAt(u, channel, x));
    }
    ASSERT_GE(bound, highest) << "trial " << trial;
    excess += bound - highest;
    worstExcess = std::max(worstExcess, bound - highest);
  }
  // Close on the whole: the rounding allowances on the noise, the two noises' largest values
  // taken apart, and now and then a hash too ill-conditioned to bound below 1.
  const float meanExcess = excess / 400.0f;
  EXPECT_LE(meanExcess, 0.1f);
  std::printf(
      "[ slack    ] column profile bound: %.3f above the profile on average, %.3f at most\n",
      static_cast<double>(meanExcess), static_cast<double>(worstExcess));
}

TEST(InkGeometry, TheRegionLeansAwayFromTheLettersAtTheLeansSlope) {
  // One glyph quad (mask px = frame px at 1080p) with tall ink and a flat column profile: beside
  // it each column's rows reach kLeanCost rows lower per column of sideways distance.
  fx::GlyphVertex quad[6] = {};
  for (int i = 0; i < 6; ++i) {
    quad[i].posUV[0] = i % 2 == 0 ? 300.0f : 420.0f;
    quad[i].posUV[1] = i < 3 ? 100.0f : 200.0f;
  }
  CompositeBoundsInput in;
  in.glyphs = quad;
  in.glyphCount = 6;
  in.maskW = 1920;
  in.maskH = 1080;
  in.frameW = 1920;
  in.frameH = 1080;
  MainUniforms u = test::plainLook();
  u.streams = 0.0f;
  u.splash = 0.2f;
  const CompositeRegion r = compositeRegion(u, in);
  int checked = 0;
  for (int i = 0; i + 1 < r.columns; ++i) {
    // Columns wholly right of the quad, both still reached by the ink and under the frame's top.
    if (r.x[i] < 420 + 64 || r.y1[i + 1] <= r.y0[i + 1] || r.y1[i] >= 1080) continue;
    const float drop = static_cast<float>(r.y1[i] - r.y1[i + 1]);
    const float expected = ink::kLeanCost * static_cast<float>(r.x[i + 1] - r.x[i]);
    EXPECT_NEAR(drop, expected, 4.0f) << "columns at " << r.x[i] << " and " << r.x[i + 1];
    ++checked;
  }
  EXPECT_GE(checked, 2);
}

TEST(InkGeometry, TheFallingLeansCostBendsButNeverFallsBelowTheBoundsSlope) {
  // The region leans at kLeanCost for every channel, so the falling ink's convex sideways cost may
  // never add less per texel; convex (its increments never shrink), so the drips round off; and it
  // bends within the sideways distances the ink reaches (a tenth of the height at the reference
  // scale) and later for larger letters.
  struct Case {
    float maskH, inkScale;
  };
  const Case cases[] = {
      {1080.0f, 1.0f}, {720.0f, 1.0f}, {64.0f, 1.0f}, {1080.0f, 0.3f}, {1080.0f, 3.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.maskH << " rows, scale " << c.inkScale);
    float lastStep = ink::kLeanCost;
    for (int d = 0; d < 4096; ++d) {
      const float step = ink::fallSideCost(float(d + 1), c.maskH, c.inkScale) -
                         ink::fallSideCost(float(d), c.maskH, c.inkScale);
      // Up to the rounding of costs of tens of thousands of texels in a float.
      ASSERT_GE(step, ink::kLeanCost - 0.02f) << "at " << d;
      ASSERT_GE(step, lastStep - 0.02f) << "at " << d;
      lastStep = step;
    }
    const float tenth = std::floor(0.1f * c.maskH * c.inkScale);
    EXPECT_GT(ink::fallSideCost(tenth, c.maskH, c.inkScale), 1.5f * ink::kLeanCost * tenth);
  }
  EXPECT_LT(ink::fallSideCost(100.0f, 1080.0f, 3.0f), ink::fallSideCost(100.0f, 1080.0f, 1.0f));
}

TEST(InkGeometry, TheCopiesMappingsAreTheirOwnOrInvertible) {
  for (const float v : {0.0f, 0.3f, 0.5f, 0.97f}) {
    EXPECT_FLOAT_EQ(ink::mirrorFieldX(ink::mirrorFieldX(v)), v);
    EXPECT_FLOAT_EQ(ink::mirrorFieldY(ink::mirrorFieldY(v, 0.53f), 0.53f), v);
  }
  EXPECT_GT(ink::contourFieldX(0.0f), ink::contourFieldX(1.0f)) << "mirrored left to right";
  EXPECT_GT(ink::contourFieldY(0.0f, 0.7f), ink::contourFieldY(1.0f, 0.7f)) << "upside down";
  EXPECT_NEAR(ink::contourFieldX(0.0f) - ink::contourFieldX(1.0f), ink::kContourScale, 1e-6f);
}

// The gaps' share of their depth: none at Reveal 0, all of it at a full Reveal (the pictures of a
// full Reveal do not change), never shrinking as the Reveal grows, and, where the full ink is
// tall enough, the deepest cut (the turbulence at its lower limit) no deeper than the ink is tall.
TEST(InkGeometry, TheGapsCutInProportionToTheInkAsItGrows) {
  struct Case {
    const char* what;
    float splash, cap;  // frame heights
    float pulse;
    bool proportional;  // the full ink at least kGapFullInk cap heights
  };
  const Case cases[] = {
      {"default title", 0.275f, 0.13f, 0.0f, true},
      {"default title on a beat", 0.275f, 0.13f, 1.0f, true},
      {"tall ink, small letters", 0.55f * 0.3f, 0.03f, 0.0f, true},
      {"low Splash Height", 0.55f * 0.1f, 0.13f, 0.0f, false},
  };
  const float gapT = MainUniforms{}.gapT;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ink::gapShare(ink::inkHeight(c.splash, 1.0f, c.pulse), 1.0f, c.cap), 1.0f);
    EXPECT_EQ(ink::gapShare(0.0f, 0.0f, c.cap), 0.0f);
    float last = 0.0f;
    for (int step = 0; step <= 60; ++step) {
      const float reveal = static_cast<float>(step) / 60.0f;
      const float inkH = ink::inkHeight(c.splash, reveal, c.pulse);
      const float share = ink::gapShare(inkH, reveal, c.cap);
      EXPECT_GE(share, last) << reveal;
      last = share;
      // The gap field (turb + gapT) l share + depth 4 l / cap is 0 this deep at the limit.
      const float deepest = (kTurbulenceLimit - gapT) * share * c.cap / 4.0f;
      if (c.proportional) {
        EXPECT_LE(deepest, inkH + 1e-6f) << reveal;
      }
    }
  }
}

}  // namespace
}  // namespace plumora
