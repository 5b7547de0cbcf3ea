// The composite's region at the worst case it is computed for: the turbulence texture forced to
// its limit (everywhere, or in one column against the other extreme), tall ink, the droplets at
// their largest chance, every copy (mirror, ghost, contour lines) and the neon glow, apart from the
// title and over it, in every direction. In each the fast composite (the frame in pieces, each
// drawn by the variant of the layers that can show there) gives the very bytes of the general
// program over the whole frame. Where the region is tight (the title's own
// ink, each direction, filled and outlined) the test measures the slack, how many rows the bound
// keeps beyond the highest (lowest) pixel that differs from the background, prints it, and fails
// when it falls below a floor (the bound has nothing left for what the forced cases cannot reach).
// And the ink the shaders draw at the limit is measured against the geometry's formulas (reach
// and lean), so a shader that draws past them fails even where the bound's slack would hide it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "effect/bounds/composite_bounds.h"
#include "effect/fields/ink_sizes.h"
#include "effect/frame/frame_uniforms.h"
#include "effect/frame/ink_frame.h"
#include "effect/frame/ink_pipeline.h"
#include "effect/look/resolved_look.h"
#include "effect/plumora.h"
#include "effect/programs/ink_main_variants.h"
#include "effect/programs/ink_resources.h"
#include "gl/gl_api.h"
#include "gl/gl_state.h"
#include "gl/support/effect_frame_test.h"
#include "gl/support/gl_test.h"
#include "shaders/geometry.h"
#include "shell/framework/frame_context.h"

namespace plumora::worst_case {
namespace {

constexpr int kW = 480;
constexpr int kH = 270;

// Rows the bound must keep beyond the forced ink: the two rows of 2x2 quads' helper invocations
// the region adds, less one for the rounding of a pixel's centre.
constexpr int kSlackFloor = 1;

// The turbulence a case forces: `value` in the channels of the directions drawn (0 in the
// others), and in one texel column `column` (when >= 0) `columnValue` instead.
struct ForcedTurbulence {
  float value = kTurbulenceLimit;
  int column = -1;
  float columnValue = kTurbulenceLimit;
};

// The picture's rows where it differs from the background, per region column.
struct InkRows {
  int lowest = 1 << 30;
  int highest = -1;  // -1: no pixel differs
};

class CompositeWorstCaseTest : public test::EffectFrameTest {
 protected:
  CompositeWorstCaseTest() : EffectFrameTest(kW, kH) {}

  // Places the title (one frame as the framework draws it builds the fields).
  void place(float positionX, float positionY) {
    set(Plumora::kPositionX, positionX);
    set(Plumora::kPositionY, positionY);
    drawFrame(false);
  }

  MainUniforms uniforms(double time) { return uniformsAt(time, 0.0f); }

  // Writes the forced turbulence into the turbulence texture.
  void force(fx::GlState& state, const MainUniforms& u, const ForcedTurbulence& t) {
    const bool rise = u.dir == 0 || u.dir == 2;
    const bool fall = u.dir == 1 || u.dir == 2;
    const auto channels = [&](float v) {
      return std::vector<float>{rise ? v : 0.0f, rise ? v : 0.0f, fall ? v : 0.0f, fall ? v : 0.0f};
    };
    state.bindTarget(res().turbulence);
    const std::vector<float> all = channels(t.value);
    fx::glClearBufferfv(GL_COLOR, 0, all.data());
    if (t.column >= 0) {
      state.scissor(t.column, 0, 1, res().turbulence.color.height);
      const std::vector<float> one = channels(t.columnValue);
      fx::glClearBufferfv(GL_COLOR, 0, one.data());
      state.noScissor();
    }
  }

  // Draws u over the placed fields and the forced turbulence with the region `region` (the whole
  // frame: the general program; empty: the background variant alone) and reads the picture back.
  std::vector<std::uint8_t> draw(const MainUniforms& u, const ForcedTurbulence& t,
                                 const CompositeRegion& region, bool variants) {
    return drawComposite(u, region, variants, [&](fx::GlState& state) { force(state, u, t); });
  }

  // Draws the case three ways: the general program, the fast way, the background alone. Fails on
  // any byte where the fast way differs; returns the rows of each region column that differ from
  // the background in the general program's picture.
  std::vector<InkRows> check(const MainUniforms& u, const ForcedTurbulence& t,
                             const CompositeRegion& region, const std::string& what) {
    const std::vector<std::uint8_t> general = draw(u, t, wholeFrameRegion(kW, kH), false);
    const std::vector<std::uint8_t> fast = draw(u, t, region, true);
    const std::vector<std::uint8_t> background = draw(u, t, CompositeRegion{}, true);
    std::vector<InkRows> rows(static_cast<std::size_t>(region.columns));
    int differing = 0;
    for (std::size_t i = 0; i < general.size(); ++i) {
      const int x = static_cast<int>(i / 4) % kW;
      const int y = static_cast<int>(i / 4) / kW;
      if (general[i] != fast[i] && differing++ == 0) {
        ADD_FAILURE() << what << ": the fast composite differs first at pixel (" << x << ", " << y
                      << ") channel " << i % 4 << ": " << int(general[i]) << " vs " << int(fast[i]);
      }
      if (general[i] == background[i]) continue;
      for (int c = 0; c < region.columns; ++c) {
        if (x < region.x[c] || x >= region.x[c + 1]) continue;
        InkRows& column = rows[static_cast<std::size_t>(c)];
        column.lowest = std::min(column.lowest, y);
        column.highest = std::max(column.highest, y);
      }
    }
    EXPECT_EQ(differing, 0) << what;
    return rows;
  }
};

// The least slack of a region's columns that hold ink, rows: above the ink (rising) or below it
// (falling), only where the bound lies inside the frame; and the reach it is measured against.
struct Slack {
  int rows = 1 << 30;
  int reach = 0;  // rows from the title's edge to the bound, in the column of the least slack
  int column = -1;
};

Slack slackOf(const CompositeRegion& region, const std::vector<InkRows>& ink, bool up,
              int titleEdge) {
  Slack s;
  for (int c = 0; c < region.columns; ++c) {
    const InkRows& rows = ink[static_cast<std::size_t>(c)];
    if (rows.highest < 0) continue;
    const int slack = up ? region.y1[c] - 1 - rows.highest : rows.lowest - region.y0[c];
    const bool inside = up ? region.y1[c] < kH : region.y0[c] > 0;
    if (!inside || slack >= s.rows) continue;
    s.rows = slack;
    s.column = c;
    s.reach = up ? region.y1[c] - titleEdge : titleEdge - region.y0[c];
  }
  return s;
}

// The rows of the title's glyph quads (frame pixels, y up): lowest and highest.
void titleRows(Plumora& effect, const InkSizes& sizes, int& bottom, int& top) {
  const auto& vertices = effect.pipeline().resources().mesh.vertices;
  float lo = 1e9f;
  float hi = -1e9f;
  for (const auto& v : vertices) {
    lo = std::min(lo, v.posUV[1]);
    hi = std::max(hi, v.posUV[1]);
  }
  const float scale = static_cast<float>(kH) / static_cast<float>(sizes.maskH);
  bottom = static_cast<int>(lo * scale);
  top = static_cast<int>(hi * scale);
}

// The column profile of ink channel `channel` before its clamp, as ink_main forms it.
float rawProfile(const MainUniforms& u, int channel, float x) {
  const auto vnoise1 = [](float z) {
    const float i = std::floor(z);
    const float f = z - i;
    const float smooth = f * f * (3.0f - 2.0f * f);
    const float h0 = ink::hash11(ink::latticeWrap(i));
    return h0 + (ink::hash11(ink::latticeWrap(i + 1.0f)) - h0) * smooth;
  };
  const float column = ink::profileColumn(channel, x);
  const float seed = ink::profileSeed(channel, u.seed);
  const float a =
      vnoise1(ink::profileArg1(column, u.streams, seed, u.time, u.timeShifts.streamT[0]));
  const float b =
      vnoise1(ink::profileArg2(column, u.streams, seed, u.time, u.timeShifts.streamT[1]));
  return (0.6f * a + 0.4f * b) * 1.7f - 0.42f;
}

// Sets the first seed and moment (quarter seconds) at which channel's flat profile is clamped at
// 1 with room: the bound's own slack on the noise cannot show there.
void fullProfile(MainUniforms& u, int channel) {
  for (int seed = 0; seed <= 100; ++seed) {
    u.seed = 1.731f * static_cast<float>(seed);
    for (u.time = 0.0f; u.time < 64.0f; u.time += 0.25f) {
      if (rawProfile(u, channel, 0.0f) > 1.05f) return;
    }
  }
  ADD_FAILURE() << "no seed and moment with a full profile";
}

TEST_F(CompositeWorstCaseTest, TheTitlesInkAtTheLimitStaysInsideATightBound) {
  struct Case {
    const char* what;
    int dir;
    int outline;
    float positionY;  // the title low for rising ink, high for falling, so the reach fits
    double time;
  };
  const Case cases[] = {
      {"rising, filled", 0, 0, 0.08f, 2.5},
      {"rising, outlined", 0, 1, 0.08f, 40.0},
      {"falling, filled", 1, 0, 0.92f, 2.5},
      {"falling, outlined", 1, 1, 0.92f, 97.5},
  };
  const InkSizes sizes = inkSizes(kW, kH);
  for (const Case& c : cases) {
    place(0.5f, c.positionY);
    if (HasFatalFailure()) return;
    MainUniforms u = uniforms(c.time);
    const bool up = c.dir == 0;
    u.dir = c.dir;
    u.outline = c.outline;
    u.mirror = 0;
    u.ghost = 0.0f;
    u.contourOn = 0;
    u.pulse = 0.0f;
    u.reveal = 1.0f;
    // A flat column profile, at the moment it is the fullest (clamped at 1) for the line nearest
    // the bound: every column's profile is at its bound.
    u.streams = 0.0f;
    fullProfile(u, up ? 0 : 2);
    // Tall ink: the reach at the limit is about 0.55 frame heights, its bound inside the frame.
    u.splash = 0.13f;
    const CompositeRegion region = regionOf(u);
    const std::vector<InkRows> ink = check(u, ForcedTurbulence{}, region, c.what);
    int bottom = 0;
    int top = 0;
    titleRows(effect, sizes, bottom, top);
    const Slack s = slackOf(region, ink, up, up ? top : bottom);
    ASSERT_GE(s.column, 0) << c.what << ": no column where the bound lies inside the frame";
    const float share = static_cast<float>(s.rows) / static_cast<float>(std::max(s.reach, 1));
    std::printf("[ slack    ] %-26s %3d rows of a %3d-row reach (%4.1f %%), column %d\n", c.what,
                s.rows, s.reach, 100.0 * static_cast<double>(share), s.column);
    EXPECT_GE(s.rows, kSlackFloor) << c.what;
  }
}

TEST_F(CompositeWorstCaseTest, TheInkAtTheLimitReachesWhatTheGeometrySays) {
  place(0.5f, 0.08f);
  if (HasFatalFailure()) return;
  MainUniforms u = uniforms(2.5);
  u.dir = 0;
  u.outline = 0;
  u.mirror = 0;
  u.ghost = 0.0f;
  u.contourOn = 0;
  u.pulse = 0.0f;
  u.reveal = 1.0f;
  u.drops = 0.0f;
  u.streams = 0.0f;
  fullProfile(u, 0);
  u.splash = 0.17f;
  const ForcedTurbulence limit;
  const std::vector<std::uint8_t> general = draw(u, limit, wholeFrameRegion(kW, kH), false);
  const std::vector<std::uint8_t> background = draw(u, limit, CompositeRegion{}, true);
  const auto differs = [&](int x, int y) {
    const std::size_t at = (static_cast<std::size_t>(y) * kW + static_cast<std::size_t>(x)) * 4;
    for (std::size_t ch = 0; ch < 4; ++ch) {
      if (general[at + ch] != background[at + ch]) return true;
    }
    return false;
  };
  int top = -1;
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) top = differs(x, y) ? y : top;
  }
  // Line 1's ink rises from its cap line by the tongue's reach at the limit, in local ink heights
  // (the full profile: the full ink height), until its field falls below half a pixel's width.
  const float inkH = ink::inkHeight(u.splash, u.reveal, u.pulse);
  const float reach = 1.0f + (kTurbulenceLimit - u.thresh) / u.body;
  const float expectedRows = reach * ink::localInkHeight(0, inkH, 1.0f) * static_cast<float>(kH);
  const float capRow = u.lineY[1] * static_cast<float>(kH);
  const float rows = static_cast<float>(top + 1) - capRow;
  std::printf("[ reach    ] %.1f rows drawn, %.1f by the geometry\n", static_cast<double>(rows),
              static_cast<double>(expectedRows));
  EXPECT_NEAR(rows / expectedRows, 1.0f, 0.03f);

  // Beside the title the ink leans out kLeanCost rows up per column sideways: its right edge at
  // two heights gives the slope (the turbulence's wobble moves both alike).
  const auto rightEdge = [&](int y) {
    int right = -1;
    for (int x = 0; x < kW; ++x) right = differs(x, y) ? x : right;
    return right;
  };
  const int low = static_cast<int>(capRow + 0.15f * expectedRows);
  const int high = static_cast<int>(capRow + 0.75f * expectedRows);
  const float slope = static_cast<float>(high - low) /
                      static_cast<float>(std::max(rightEdge(low) - rightEdge(high), 1));
  std::printf("[ lean     ] %.2f rows up per column sideways, %.2f by the geometry\n",
              static_cast<double>(slope), static_cast<double>(ink::kLeanCost));
  EXPECT_NEAR(slope / ink::kLeanCost, 1.0f, 0.05f);
}

TEST_F(CompositeWorstCaseTest, EveryCopyDirectionAndDropletAtTheWorstCaseDrawsExactly) {
  struct Case {
    const char* what;
    float positionX, positionY;
    void (*apply)(MainUniforms&);
    ForcedTurbulence turbulence;
  };
  const float limit = kTurbulenceLimit;
  // The least turbulence at which the droplets' chance is at its largest (the sum of the four
  // channels saturates it): the tongues stay short, the droplets fall furthest beyond them.
  const float dropTurbulence = 2.0f;
  const Case cases[] = {
      {"both ways", 0.5f, 0.5f, [](MainUniforms& u) { u.dir = 2; }, {}},
      {"both ways, outlined", 0.5f, 0.5f, [](MainUniforms& u) { u.dir = 2, u.outline = 1; }, {}},
      {"mirror, both ways",
       0.5f,
       0.5f,
       [](MainUniforms& u) { u.dir = 2, u.mirror = 1, u.mirrorAxis = 0.3f; },
       {}},
      {"mirror, outlined",
       0.3f,
       0.7f,
       [](MainUniforms& u) { u.outline = 1, u.mirror = 1, u.mirrorAxis = 0.55f; },
       {}},
      // The copies apart from the title and over it: each is drawn by its own pieces, the title
      // by its own, and both where they meet.
      {"mirror apart, rising",
       0.25f,
       0.8f,
       [](MainUniforms& u) { u.mirror = 1, u.mirrorAxis = 0.45f; },
       {}},
      {"mirror, falling",
       0.3f,
       0.7f,
       [](MainUniforms& u) { u.dir = 1, u.mirror = 1, u.mirrorAxis = 0.5f; },
       {}},
      {"ghost, both ways", 0.5f, 0.3f, [](MainUniforms& u) { u.dir = 2, u.ghost = 1.0f; }, {}},
      {"contour lines, falling",
       0.6f,
       0.7f,
       [](MainUniforms& u) { u.dir = 1, u.contourOn = 1, u.contours = 1.0f; },
       {}},
      {"neon glow, mirror, outlined",
       0.5f,
       0.6f,
       [](MainUniforms& u) { u.outline = 1, u.neonGlow = 1, u.mirror = 1, u.mirrorAxis = 0.4f; },
       {}},
      {"neon glow, falling, wide lines",
       0.3f,
       0.6f,
       [](MainUniforms& u) { u.dir = 1, u.outline = 1, u.neonGlow = 1, u.linePx = 8.0f; },
       {}},
      {"neon glow around the letters alone",
       0.5f,
       0.5f,
       [](MainUniforms& u) { u.dir = 3, u.outline = 1, u.neonGlow = 1, u.linePx = 3.0f; },
       {}},
      {"every copy and the glow, both ways",
       0.5f,
       0.5f,
       [](MainUniforms& u) {
         u.dir = 2, u.mirror = 1, u.mirrorAxis = 0.3f, u.ghost = 1.0f, u.contourOn = 1;
         u.contours = 1.0f, u.neonGlow = 1;
       },
       {}},
      {"ghost", 0.5f, 0.2f, [](MainUniforms& u) { u.ghost = 1.0f; }, {}},
      {"ghost, falling", 0.5f, 0.5f, [](MainUniforms& u) { u.dir = 1, u.ghost = 1.0f; }, {}},
      {"contour lines",
       0.5f,
       0.3f,
       [](MainUniforms& u) { u.contourOn = 1, u.contours = 1.0f; },
       {}},
      {"contour lines, both ways",
       0.2f,
       0.5f,
       [](MainUniforms& u) { u.dir = 2, u.contourOn = 1, u.contours = 1.0f; },
       {}},
      {"droplets at their largest",
       0.5f,
       0.3f,
       [](MainUniforms& u) { u.drops = 1.0f, u.thresh = 1.2f; },
       {dropTurbulence, -1, dropTurbulence}},
      {"droplets falling",
       0.5f,
       0.7f,
       [](MainUniforms& u) { u.dir = 1, u.drops = 1.0f; },
       {dropTurbulence, -1, dropTurbulence}},
      {"limit in one column left of the title",
       0.5f,
       0.3f,
       [](MainUniforms&) {},
       {-limit, 20, limit}},
      {"limit in one column in the title", 0.5f, 0.3f, [](MainUniforms&) {}, {-limit, 60, limit}},
      {"limit in one column, both ways",
       0.6f,
       0.5f,
       [](MainUniforms& u) { u.dir = 2; },
       {-limit, 75, limit}},
      {"limit in one column beside zero", 0.5f, 0.3f, [](MainUniforms&) {}, {0.0f, 41, limit}},
      // Letters drawn three times and a quarter the reference's cap: the lean's wobble and the
      // droplets scale with them.
      {"limit in one column left of the title, ink scaled 3",
       0.5f,
       0.3f,
       [](MainUniforms& u) { u.inkScale = 3.0f; },
       {-limit, 20, limit}},
      {"droplets at their largest, ink scaled 3",
       0.5f,
       0.3f,
       [](MainUniforms& u) { u.drops = 1.0f, u.thresh = 1.2f, u.inkScale = 3.0f; },
       {dropTurbulence, -1, dropTurbulence}},
      {"droplets at their largest, ink scaled 0.25",
       0.5f,
       0.3f,
       [](MainUniforms& u) { u.drops = 1.0f, u.thresh = 1.2f, u.inkScale = 0.25f; },
       {dropTurbulence, -1, dropTurbulence}},
  };
  for (const Case& c : cases) {
    place(c.positionX, c.positionY);
    if (HasFatalFailure()) return;
    MainUniforms u = uniforms(7.75);
    u.dir = 0;
    u.mirror = 0;
    u.ghost = 0.0f;
    u.contourOn = 0;
    u.splash = 0.12f;
    c.apply(u);
    check(u, c.turbulence, regionOf(u), c.what);
  }
}

}  // namespace
}  // namespace plumora::worst_case
