// The distance-field passes on small hand-made coverage masks, compared with brute-force
// references computed on the CPU: nearest-boundary distances, line ids, column distances, the
// sideways lean and the open-side flags.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "effect/fields/field_passes.h"
#include "effect/programs/ink_resources.h"
#include "embedded/shader_sources.h"
#include "gl/gl_loader.h"
#include "gl/gl_state.h"
#include "host/headless_gl.h"
#include "ink_fields_fixture.h"

namespace plumora {
namespace {

using ReadPixelsFn = void (*)(GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, void*);

constexpr float kFar = 30000.0f;

// A coverage mask in RGBA8, rows bottom-up (y up), as the glyph pass leaves it.
struct Mask {
  int w = 0;
  int h = 0;
  std::vector<uint8_t> rgba;

  uint8_t r(int x, int y) const { return rgba[(y * w + x) * 4]; }
  uint8_t a(int x, int y) const { return rgba[(y * w + x) * 4 + 3]; }
  bool inside(int x, int y) const { return r(x, y) >= 128; }
  // Line id as the passes read it: A where there is any coverage, else 0.
  float lineId(int x, int y) const { return r(x, y) > 2 ? a(x, y) / 255.0f : 0.0f; }
  void set(int x, int y, uint8_t red, uint8_t alpha) {
    rgba[(y * w + x) * 4] = red;
    rgba[(y * w + x) * 4 + 3] = alpha;
  }
};

Mask blankMask(int w, int h) {
  Mask m;
  m.w = w;
  m.h = h;
  m.rgba.assign(static_cast<size_t>(w) * h * 4, 0);
  return m;
}

// Builds a mask from picture rows, top row first: '.' nothing, '1' / '2' a letter texel of Line 1 /
// Line 2, 'a' / 'b' an anti-aliased rim texel (coverage 0.3, outside) of Line 1 / Line 2.
Mask maskFromArt(std::initializer_list<const char*> rowsTopFirst) {
  const std::vector<std::string> rows(rowsTopFirst.begin(), rowsTopFirst.end());
  Mask m = blankMask(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()));
  for (int row = 0; row < m.h; ++row) {
    const int y = m.h - 1 - row;
    for (int x = 0; x < m.w; ++x) {
      switch (rows[row][x]) {
        case '1':
          m.set(x, y, 255, 64);
          break;
        case '2':
          m.set(x, y, 255, 191);
          break;
        case 'a':
          m.set(x, y, 77, 64);
          break;
        case 'b':
          m.set(x, y, 77, 191);
          break;
        default:
          break;
      }
    }
  }
  return m;
}

// Brute-force reference of the four textures for one mask.
struct Reference {
  std::vector<float> distancePx;            // signed, mask px, negative inside
  std::vector<std::vector<float>> lineIds;  // letter ids of the boundary texels about as near
  std::vector<std::array<float, 4>> reach;  // mask px
  std::vector<std::array<float, 2>> depth;  // mask px
};

Reference bruteForce(const Mask& m) {
  auto insideClamped = [&](int x, int y) {
    return m.inside(std::clamp(x, 0, m.w - 1), std::clamp(y, 0, m.h - 1));
  };
  // The letter a boundary texel belongs to: the largest id of the letter texels around it (an
  // outside boundary texel takes its inside neighbour's), else its own.
  auto letterId = [&](int x, int y) {
    float id = -1.0f;
    for (int j = -1; j <= 1; ++j) {
      for (int i = -1; i <= 1; ++i) {
        const int cx = std::clamp(x + i, 0, m.w - 1), cy = std::clamp(y + j, 0, m.h - 1);
        if (m.inside(cx, cy)) id = std::max(id, m.lineId(cx, cy));
      }
    }
    return id >= 0.0f ? id : m.lineId(x, y);
  };
  std::vector<std::array<int, 2>> seeds;
  for (int y = 0; y < m.h; ++y) {
    for (int x = 0; x < m.w; ++x) {
      const bool in = m.inside(x, y);
      if (insideClamped(x + 1, y) != in || insideClamped(x - 1, y) != in ||
          insideClamped(x, y + 1) != in || insideClamped(x, y - 1) != in) {
        seeds.push_back({x, y});
      }
    }
  }
  Reference ref;
  const size_t n = static_cast<size_t>(m.w) * m.h;
  ref.distancePx.resize(n);
  ref.lineIds.resize(n);
  ref.reach.resize(n);
  ref.depth.resize(n);
  for (int y = 0; y < m.h; ++y) {
    for (int x = 0; x < m.w; ++x) {
      const size_t i = static_cast<size_t>(y) * m.w + x;
      double best = 1e4;
      double bestSameSide = 1e4;
      for (const auto& s : seeds) {
        const double d = std::hypot(s[0] - x, s[1] - y);
        best = std::min(best, d);
        if (m.inside(s[0], s[1]) == m.inside(x, y)) bestSameSide = std::min(bestSameSide, d);
      }
      // The boundary point of a seed lies up to a texel from its centre, so any seed up to one
      // texel farther may be the nearest.
      std::vector<float> ids;
      if (seeds.empty()) ids.push_back(0.0f);
      for (const auto& s : seeds) {
        if (std::hypot(s[0] - x, s[1] - y) <= best + 1.0 + 1e-6)
          ids.push_back(letterId(s[0], s[1]));
      }
      // The outline lies half a texel beyond the nearest boundary texel on the texel's own side.
      const double d = bestSameSide + (seeds.empty() ? -0.5 : 0.5);
      ref.distancePx[i] = static_cast<float>(m.inside(x, y) ? -d : d);
      ref.lineIds[i] = ids;

      // Column scans: rows below are toward row 0.
      auto scan = [&](int direction, auto&& hit) {
        for (int k = 0; y + k * direction >= 0 && y + k * direction < m.h; ++k) {
          if (hit(y + k * direction)) return static_cast<float>(k);
        }
        return kFar;
      };
      auto line1 = [&](int yy) { return m.inside(x, yy) && m.lineId(x, yy) < 0.5f; };
      auto line2 = [&](int yy) { return m.inside(x, yy) && m.lineId(x, yy) >= 0.5f; };
      auto outside = [&](int yy) { return !m.inside(x, yy); };
      ref.reach[i] = {scan(-1, line1), scan(-1, line2), scan(+1, line1), scan(+1, line2)};
      ref.depth[i] = {m.inside(x, y) ? scan(+1, outside) : 0.0f,
                      m.inside(x, y) ? scan(-1, outside) : 0.0f};
    }
  }
  return ref;
}

class DistanceFieldsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(context.create(64, 64)) << "no headless GL context: " << context.error();
    ASSERT_TRUE(fx::ensureGlLoaded());
    readPixels = reinterpret_cast<ReadPixelsFn>(fx::resolveGlProc("glReadPixels"));
    ASSERT_NE(readPixels, nullptr);
    ASSERT_TRUE(res.inkSeed.build(fx::shaders::kInkSeedFrag, "ink_seed"));
    ASSERT_TRUE(res.inkJfa.build(fx::shaders::kInkJfaFrag, "ink_jfa"));
    ASSERT_TRUE(res.inkSdf.build(fx::shaders::kInkSdfFrag, "ink_sdf"));
    ASSERT_TRUE(res.inkReach0.build(fx::shaders::kInkReach0Frag, "ink_reach0"));
    ASSERT_TRUE(res.inkReach.build(fx::shaders::kInkReachFrag, "ink_reach"));
    ASSERT_TRUE(res.inkLean.build(fx::shaders::kInkLeanFrag, "ink_lean"));
    ASSERT_TRUE(gl.createVertexArray());
    gl.beginFrame(context.framebuffer());
  }

  void TearDown() override {
    gl.endFrame();
    releaseInkResources(res);
    gl.deleteVertexArray();
  }

  // Replaces level 0 of a target's texture with the given pixels of the same size.
  static void upload(const fx::RenderTarget& target, GLenum internalFormat, GLenum format,
                     GLenum type, const void* pixels) {
    glBindTexture(GL_TEXTURE_2D, target.color.name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(internalFormat), target.color.width,
                 target.color.height, 0, format, type, pixels);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glBindTexture(GL_TEXTURE_2D, 0);
  }

  // Reads a target as RGBA floats, rows bottom-up.
  std::vector<float> read(const fx::RenderTarget& target) {
    std::vector<float> out(static_cast<size_t>(target.color.width) * target.color.height * 4);
    fx::glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    readPixels(0, 0, target.color.width, target.color.height, GL_RGBA, GL_FLOAT, out.data());
    fx::glBindFramebuffer(GL_FRAMEBUFFER, context.framebuffer());
    return out;
  }

  // Runs the whole field computation on a mask; the temporaries are gone afterwards.
  FieldPassCounts runFields(const Mask& m) {
    FieldPassCounts counts;
    EXPECT_TRUE(prepareFieldTargets(res, m.w, m.h));
    upload(res.coverageMask, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, m.rgba.data());
    renderDistanceFields(gl, res, m.w, m.h, counts);
    releaseFieldTemporaries(res);
    return counts;
  }

  fx::host::HeadlessGl context;
  ReadPixelsFn readPixels = nullptr;
  InkResources res;
  fx::GlState gl;
};

// Compares the GPU fields with the brute-force reference; reports the first few differences.
// Column distances are always exact. Distances run to sub-texel boundary points along a normal
// estimated from the mask, so they may differ from the texel-edge reference by up to 0.75 px (at
// corners and steps) but always carry the texel's own sign
// (never 0: the two texels of a boundary pair do not share a flat zero). Where not `exact` (large
// random shapes, where jump flooding may miss the nearest seed) a texel may hold a seed that is
// farther by up to one more pixel, never nearer, on at most 2 % of the texels.
void expectFieldsMatch(const Mask& m, bool exact, const std::vector<float>& sdf,
                       const std::vector<float>& reach, const std::vector<float>& depth) {
  const Reference ref = bruteForce(m);
  int failures = 0;
  int approximate = 0;
  for (int y = 0; y < m.h && failures < 8; ++y) {
    for (int x = 0; x < m.w && failures < 8; ++x) {
      const size_t i = static_cast<size_t>(y) * m.w + x;
      const float expected = ref.distancePx[i];
      const float gotPx = sdf[i * 4] * static_cast<float>(m.h);
      // Sub-texel boundary points, then 16-bit float storage (about 3 significant digits).
      const float tolerance = 0.75f + 1e-3f * std::fabs(expected);
      const float excess = std::fabs(gotPx) - std::fabs(expected);
      const bool distanceOk = std::fabs(gotPx - expected) <= tolerance;
      const bool idOk = std::any_of(ref.lineIds[i].begin(), ref.lineIds[i].end(), [&](float id) {
        return std::fabs(id - sdf[i * 4 + 1]) < 0.01f;
      });
      bool fieldOk = distanceOk && idOk;
      if (!fieldOk && !exact && excess > -tolerance && excess <= 1.0f + tolerance) {
        ++approximate;
        fieldOk = true;
      }
      fieldOk = fieldOk && (m.inside(x, y) ? gotPx < 0.0f : gotPx > 0.0f);
      bool columnsOk = depth[i * 4] == ref.depth[i][0] && depth[i * 4 + 1] == ref.depth[i][1];
      for (int c = 0; c < 4; ++c) columnsOk = columnsOk && reach[i * 4 + c] == ref.reach[i][c];
      if (!fieldOk || !columnsOk) {
        ++failures;
        ADD_FAILURE() << "texel (" << x << ", " << y << "): distance " << gotPx << " px, expected "
                      << expected << "; line id " << sdf[i * 4 + 1] << ", expected one of "
                      << testing::PrintToString(ref.lineIds[i]) << "; reach "
                      << testing::PrintToString(
                             std::vector<float>(&reach[i * 4], &reach[i * 4 + 4]))
                      << ", expected " << testing::PrintToString(ref.reach[i]) << "; depth "
                      << depth[i * 4] << ", " << depth[i * 4 + 1] << ", expected "
                      << ref.depth[i][0] << ", " << ref.depth[i][1];
      }
    }
  }
  EXPECT_LE(approximate, m.w * m.h / 50) << "texels with a farther seed than the nearest";
}

struct MaskCase {
  const char* name;
  Mask mask;
  bool exact = true;  // jump flooding finds the nearest seed everywhere
};

std::vector<MaskCase> handMadeMasks() {
  std::vector<MaskCase> cases;
  cases.push_back({"letters on two lines, with anti-aliased rims", maskFromArt({
                                                                       "..........................",
                                                                       "..a11a..a11a...a1111111a..",
                                                                       "..a11a..a11a...aaaa11aaaa.",
                                                                       "..a1111111aa......a11a....",
                                                                       "..a11a..a11a......a11a....",
                                                                       "..a11a..a11a...a1111111a..",
                                                                       "..........................",
                                                                       "....b22b...b22b..b2222b...",
                                                                       "....b222b..b22b.b22bb22b..",
                                                                       "....b22b22bb22b.b22b.b22b.",
                                                                       "....b22b.b222b..b22bb22b..",
                                                                       "....b22b..b22b...b2222b...",
                                                                       "..........................",
                                                                   })});
  cases.push_back({"a ring with a hole", maskFromArt({
                                             "................",
                                             ".....111111.....",
                                             "...1111111111...",
                                             "..111......111..",
                                             "..11........11..",
                                             "..11........11..",
                                             "..111......111..",
                                             "...1111111111...",
                                             ".....111111.....",
                                             "................",
                                             "................",
                                         })});
  cases.push_back(
      {"two lines stacked in one column, touching the top and bottom edges", maskFromArt({
                                                                                 "...2...",
                                                                                 "...2...",
                                                                                 ".......",
                                                                                 ".......",
                                                                                 "...2...",
                                                                                 ".......",
                                                                                 "...1...",
                                                                                 "...1...",
                                                                                 ".......",
                                                                                 "...1...",
                                                                                 "...1...",
                                                                                 ".......",
                                                                                 ".......",
                                                                                 "...1...",
                                                                                 "...1...",
                                                                                 "...1...",
                                                                                 "...1...",
                                                                             })});
  cases.push_back(
      {"a single pixel", maskFromArt({"......", "......", "...1..", "......", "......"})});
  // 20 rows: the column runs end in the scratch target and need the copy; the distances from the
  // top rows need every step up to 16.
  Mask pixel = blankMask(6, 20);
  pixel.set(3, 1, 255, 64);
  cases.push_back({"a single pixel near the bottom of a taller mask", pixel});
  cases.push_back({"empty", blankMask(21, 9)});
  Mask full = blankMask(12, 20);
  for (int y = 0; y < full.h; ++y) {
    for (int x = 0; x < full.w; ++x) full.set(x, y, 255, 191);
  }
  cases.push_back({"full", full});

  // Random blobs on a non-square mask: long jumps of the flood and long column runs.
  Mask blobs = blankMask(97, 61);
  std::mt19937 random(7);
  for (int blob = 0; blob < 9; ++blob) {
    const int cx = static_cast<int>(random() % 97), cy = static_cast<int>(random() % 61);
    const int radius = 2 + static_cast<int>(random() % 9);
    const uint8_t id = blob % 2 ? 191 : 64;
    for (int y = 0; y < blobs.h; ++y) {
      for (int x = 0; x < blobs.w; ++x) {
        if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius) blobs.set(x, y, 255, id);
      }
    }
  }
  cases.push_back({"random blobs", blobs, false});
  return cases;
}

// Compares the baked lean and open-side flags with the CPU bake of the same column distances: the
// flags exactly, the lean within the rounding of 16-bit floats over the sideways steps (half a
// unit in the last place, 2^-12 of the value, at each step that moves it; the falling ink's bends
// add steps).
void expectLeanMatches(const Mask& m, const std::vector<float>& reach,
                       const std::vector<float>& lean, const std::vector<float>& open) {
  test::HandMadeFields f;
  f.reach = reach;
  test::computeLean(f, test::LetterMask(m.w, m.h));
  int failures = 0;
  for (size_t i = 0; i < lean.size() && failures < 8; ++i) {
    const bool leanOk = std::abs(lean[i] - f.lean[i]) <= 0.5f + 0.005f * f.lean[i];
    const bool openOk = open[i] == f.open[i];
    if (!leanOk || !openOk) {
      ++failures;
      ADD_FAILURE() << "texel (" << (i / 4) % m.w << ", " << (i / 4) / m.w << ") channel " << i % 4
                    << ": lean " << lean[i] << " expected " << f.lean[i] << ", open " << open[i]
                    << " expected " << f.open[i];
    }
  }
}

TEST_F(DistanceFieldsTest, FieldsMatchBruteForceOnHandMadeMasks) {
  for (const MaskCase& c : handMadeMasks()) {
    SCOPED_TRACE(c.name);
    runFields(c.mask);
    const std::vector<float> reach = read(res.reach);
    expectFieldsMatch(c.mask, c.exact, read(res.letterSdf), reach, read(res.depth));
    expectLeanMatches(c.mask, reach, read(res.lean), read(res.open));
  }
}

// Passes limited to the letters' columns (and the depth to their rows) leave the same fields as
// passes over the whole mask, also when the kept scratch targets hold another mask's values.
TEST_F(DistanceFieldsTest, PassesWithinTheLetterBoundsMatchBruteForce) {
  for (const MaskCase& c : handMadeMasks()) {
    SCOPED_TRACE(c.name);
    const Mask& m = c.mask;
    LetterBounds bounds{m.w, 0, m.h, 0};
    for (int y = 0; y < m.h; ++y) {
      for (int x = 0; x < m.w; ++x) {
        if (!m.inside(x, y)) continue;
        bounds.colBegin = std::min(bounds.colBegin, x);
        bounds.colEnd = std::max(bounds.colEnd, x + 1);
        bounds.rowBegin = std::min(bounds.rowBegin, y);
        bounds.rowEnd = std::max(bounds.rowEnd, y + 1);
      }
    }
    // Scratch targets full of other values: the fields of a mask with letters everywhere.
    Mask full = blankMask(m.w, m.h);
    for (size_t i = 0; i < full.rgba.size(); i += 4) full.rgba[i] = 255;
    FieldPassCounts counts;
    ASSERT_TRUE(prepareFieldTargets(res, m.w, m.h));
    upload(res.coverageMask, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, full.rgba.data());
    renderDistanceFields(gl, res, m.w, m.h, counts);
    upload(res.coverageMask, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, m.rgba.data());
    renderDistanceFields(gl, res, m.w, m.h, counts, bounds);
    const std::vector<float> reach = read(res.reach);
    expectFieldsMatch(m, c.exact, read(res.letterSdf), reach, read(res.depth));
    expectLeanMatches(m, reach, read(res.lean), read(res.open));
    releaseFieldTemporaries(res);
  }
}

// The open-side flags close the hole of a ring for the ink of its line in both directions, and
// open the letter texels on the ring's outer side (the ink covers the anti-aliased edge there).
TEST_F(DistanceFieldsTest, OpenFlagsCloseCountersAndOpenTheOuterRim) {
  Mask ring = blankMask(24, 24);
  for (int y = 0; y < 24; ++y) {
    for (int x = 0; x < 24; ++x) {
      const float r = std::hypot(x + 0.5f - 12.0f, y + 0.5f - 12.0f);
      if (r > 4.0f && r < 8.0f) ring.set(x, y, 255, 64);
    }
  }
  runFields(ring);
  const std::vector<float> open = read(res.open);
  auto flag = [&](int x, int y, int channel) {
    return open[(static_cast<size_t>(y) * 24 + x) * 4 + channel];
  };
  for (int y = 9; y < 15; ++y) {
    for (int x = 9; x < 15; ++x) {
      EXPECT_EQ(flag(x, y, 0), 0.0f) << "rising Line 1 ink in the hole at " << x << ", " << y;
      EXPECT_EQ(flag(x, y, 2), 0.0f) << "falling Line 1 ink in the hole at " << x << ", " << y;
    }
  }
  EXPECT_EQ(flag(12, 19, 0), 1.0f) << "the ring's top row is open for rising ink";
  EXPECT_EQ(flag(12, 18, 0), 0.0f) << "the row under it is not";
  EXPECT_EQ(flag(12, 20, 0), 1.0f) << "above the ring";
  EXPECT_EQ(flag(4, 12, 0), 1.0f) << "the ring's outermost texel on its left side";
  EXPECT_EQ(flag(5, 12, 0), 0.0f) << "one texel further in";
  EXPECT_EQ(flag(12, 20, 1), 1.0f) << "Line 2 has no letters here: open everywhere";
}

// A mask drawn as the glyph pass draws it: coverage ramps over one pixel across the outline of a
// shape given by its signed distance (px, positive inside) at a texel centre; the line id marks
// every texel with coverage.
template <typename Shape>
Mask rampMask(int w, int h, Shape shapeDistance, uint8_t lineId) {
  Mask m = blankMask(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const double t = shapeDistance(x + 0.5, y + 0.5);
      const auto r = static_cast<uint8_t>(std::lround(std::clamp(t + 0.5, 0.0, 1.0) * 255.0));
      m.set(x, y, r, r > 0 ? lineId : 0);
    }
  }
  return m;
}

TEST_F(DistanceFieldsTest, DistancesFollowAntiAliasedOutlinesWithinAQuarterPixel) {
  struct Case {
    std::string name;
    std::function<double(double, double)> distance;  // px, positive inside
  };
  std::vector<Case> cases;
  for (const double degrees : {0.0, 9.0, 30.0, 45.0, 72.0}) {
    for (const double offset : {0.0, 0.31, 0.5, 0.77}) {
      const double a = degrees * 3.14159265358979 / 180.0;
      cases.push_back(
          {"edge at " + std::to_string(degrees) + " deg, offset " + std::to_string(offset),
           [=](double x, double y) {
             return -((x - 32.0 - offset) * std::cos(a) + (y - 32.0) * std::sin(a));
           }});
    }
  }
  cases.push_back(
      {"disc", [](double x, double y) { return 12.4 - std::hypot(x - 31.7, y - 32.2); }});
  cases.push_back(
      {"hole", [](double x, double y) { return std::hypot(x - 32.3, y - 31.6) - 9.3; }});
  cases.push_back(
      {"small disc", [](double x, double y) { return 4.6 - std::hypot(x - 32.2, y - 32.9); }});

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Mask m = rampMask(64, 64, c.distance, 64);
    runFields(m);
    const std::vector<float> sdf = read(res.letterSdf);
    float worst = 0.0f;
    int worstX = 0, worstY = 0;
    // Up to 4 px from the outline, away from the texture border (whose clamped texels are no
    // outline).
    for (int y = 3; y < m.h - 3; ++y) {
      for (int x = 3; x < m.w - 3; ++x) {
        const double truth = -c.distance(x + 0.5, y + 0.5);  // positive outside
        if (std::fabs(truth) > 4.0) continue;
        const float err = std::fabs(sdf[(y * m.w + x) * 4] * m.h - static_cast<float>(truth));
        if (err > worst) {
          worst = err;
          worstX = x;
          worstY = y;
        }
      }
    }
    EXPECT_LE(worst, 0.25f) << "at texel (" << worstX << ", " << worstY << ")";
  }
}

TEST_F(DistanceFieldsTest, TexelsAroundEachLineCarryThatLinesId) {
  // A Line 1 disc on the left, a Line 2 disc on the right, anti-aliased as the glyph pass draws
  // them; then the same as hard-edged masks (no coverage between 0 and 1).
  auto line1 = [](double x, double y) { return 9.2 - std::hypot(x - 15.3, y - 20.1); };
  auto line2 = [](double x, double y) { return 8.7 - std::hypot(x - 46.6, y - 19.4); };
  for (const bool hard : {false, true}) {
    SCOPED_TRACE(hard ? "hard edges" : "anti-aliased");
    Mask m = rampMask(64, 40, line1, 64);
    const Mask m2 = rampMask(64, 40, line2, 191);
    for (size_t i = 0; i < m.rgba.size(); i += 4) {
      if (m2.rgba[i] > m.rgba[i]) {
        m.rgba[i] = m2.rgba[i];
        m.rgba[i + 3] = m2.rgba[i + 3];
      }
      if (hard) m.rgba[i] = m.rgba[i] >= 128 ? 255 : 0;
    }
    runFields(m);
    const std::vector<float> sdf = read(res.letterSdf);
    int wrong = 0;
    for (int y = 0; y < m.h; ++y) {
      for (int x = 0; x < m.w; ++x) {
        // Only texels clearly nearer one line's outline than the other's.
        const double d1 = std::fabs(line1(x + 0.5, y + 0.5));
        const double d2 = std::fabs(line2(x + 0.5, y + 0.5));
        if (std::fabs(d1 - d2) < 1.5) continue;
        const float expected = d2 < d1 ? 0.75f : 0.25f;
        const float got = sdf[(y * m.w + x) * 4 + 1];
        if (std::fabs(got - expected) > 0.01f && wrong++ < 6) {
          ADD_FAILURE() << "texel (" << x << ", " << y << "): line id " << got << ", expected "
                        << expected;
        }
      }
    }
    EXPECT_EQ(wrong, 0);
  }
}

TEST_F(DistanceFieldsTest, EmptyAndFullMasksHoldTheNoSeedDistance) {
  const Mask empty = blankMask(16, 16);
  runFields(empty);
  const std::vector<float> sdf = read(res.letterSdf);
  // 16-bit float of (1e4 - 0.5) / 16.
  EXPECT_NEAR(sdf[0], 9999.5f / 16.0f, 0.5f);
  EXPECT_EQ(sdf[1], 0.0f);
  const std::vector<float> reach = read(res.reach);
  EXPECT_EQ(reach[4 * 37 + 2], kFar);

  Mask full = blankMask(16, 16);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) full.set(x, y, 255, 64);
  }
  runFields(full);
  EXPECT_NEAR(read(res.letterSdf)[4 * 100], -9999.5f / 16.0f, 0.5f);
  const std::vector<float> depth = read(res.depth);
  EXPECT_EQ(depth[4 * 100], kFar);
  EXPECT_EQ(depth[4 * 100 + 1], kFar);
}

TEST_F(DistanceFieldsTest, PassCountsFollowTheMaskSize) {
  struct Case {
    int w, h;
    int flood, reach, lean;
  };
  // Flood: from the step that carries seeds 0.32 mask heights (at least 64 px), down to 1; masks
  // within 128 x 128 keep the whole flood (log2 of the smallest power of two >= 2 covering both
  // dimensions). Column runs: 1 initial pass + propagation passes (steps 1, 2, 4, ... below the
  // height) + 1 copy when they end in the scratch target (an odd number of propagation passes).
  // Lean: the seed, the sideways steps and the open-side flags. The steps: per bend of the falling
  // ink's cost (0.8, 1.6, 3.2, 6.4 % of the height, to whole texels, within the width) 1, 2, 4, ...
  // and the rest of its width (1080 rows: 9, 17, 35, 69 texels, 4 + 5 + 6 + 7 steps; 64 rows: 1,
  // 1, 2, 4 texels, 1 + 1 + 2 + 3), then 1, 2, 4, ... below the width.
  const Case cases[] = {{1920, 1080, 9, 13, 35}, {1280, 720, 8, 11, 31}, {640, 480, 8, 11, 28},
                        {64, 64, 6, 7, 15},      {65, 64, 7, 7, 16},     {64, 65, 7, 9, 15},
                        {1, 1, 1, 3, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
    const FieldPassCounts counts = runFields(blankMask(c.w, c.h));
    EXPECT_EQ(counts.seedPasses, 1);
    EXPECT_EQ(counts.floodPasses, c.flood);
    EXPECT_EQ(counts.sdfPasses, 1);
    EXPECT_EQ(counts.reachPasses, c.reach);
    EXPECT_EQ(counts.depthPasses, c.reach);
    EXPECT_EQ(counts.leanPasses, c.lean);
  }
}

TEST_F(DistanceFieldsTest, JumpFloodTiesKeepTheLowerRowThenTheLeftSeed) {
  struct Case {
    const char* name;
    std::vector<std::array<int, 2>> seeds;  // texels holding their own centre as seed
    std::array<int, 2> winner;
  };
  // All seeds lie one texel from texel (2, 2).
  const Case cases[] = {
      {"left against right", {{3, 2}, {1, 2}}, {1, 2}},
      {"below against above", {{2, 3}, {2, 1}}, {2, 1}},
      {"below against left", {{1, 2}, {2, 1}}, {2, 1}},
      {"diagonals: lower left wins", {{3, 3}, {1, 3}, {3, 1}, {1, 1}}, {1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(res.seedA.create(5, 5, GL_RG32F, GL_NEAREST, GL_CLAMP_TO_EDGE));
    ASSERT_TRUE(res.seedB.create(5, 5, GL_RG32F, GL_NEAREST, GL_CLAMP_TO_EDGE));
    std::vector<float> seeds(5 * 5 * 2, -1e6f);
    for (const auto& s : c.seeds) {
      seeds[(s[1] * 5 + s[0]) * 2] = s[0] + 0.5f;
      seeds[(s[1] * 5 + s[0]) * 2 + 1] = s[1] + 0.5f;
    }
    upload(res.seedA, GL_RG32F, GL_RG, GL_FLOAT, seeds.data());
    gl.bindTarget(res.seedB);
    res.inkJfa.use();
    gl.bindTexture(0, res.seedA.color.name);
    fx::glUniform1i(res.inkJfa.uniformLocation("uSeeds"), 0);
    fx::glUniform1i(res.inkJfa.uniformLocation("uStep"), 1);
    gl.drawFullscreen();
    const std::vector<float> out = read(res.seedB);
    EXPECT_EQ(out[(2 * 5 + 2) * 4], c.winner[0] + 0.5f);
    EXPECT_EQ(out[(2 * 5 + 2) * 4 + 1], c.winner[1] + 0.5f);
  }
}

TEST_F(DistanceFieldsTest, CopyStepLeavesEveryValueUnchanged) {
  ASSERT_TRUE(res.reach.create(3, 4, GL_RGBA16F, GL_LINEAR, GL_CLAMP_TO_EDGE));
  ASSERT_TRUE(res.reachScratch.create(3, 4, GL_RGBA16F, GL_NEAREST, GL_CLAMP_TO_EDGE));
  const std::vector<float> values = {
      0,    1,     2, 3,  17, 64,  255, 1023, 1024, 1079, 1080, 2047,  2048,  4096,  29999, 30000,
      0.5f, 1e-3f, 7, 11, 13, 100, 500, 1000, 3,    5,    8,    30000, 30000, 30000, 0,     0,
      1,    1,     2, 2,  4,  4,   8,   8,    16,   16,   32,   32,    64,    64,    128,   128};
  upload(res.reachScratch, GL_RGBA16F, GL_RGBA, GL_FLOAT, values.data());
  const std::vector<float> before = read(res.reachScratch);
  gl.bindTarget(res.reach);
  res.inkReach.use();
  gl.bindTexture(0, res.reachScratch.color.name);
  fx::glUniform1i(res.inkReach.uniformLocation("uSrc"), 0);
  fx::glUniform1i(res.inkReach.uniformLocation("uStep"), 1073741824);
  fx::glUniform4f(res.inkReach.uniformLocation("uBelow"), 1, 0, 1, 0);
  gl.drawFullscreen();
  EXPECT_EQ(read(res.reach), before);
}

TEST_F(DistanceFieldsTest, PassesLeaveUnitsZeroAndOneEmptyWithUnitOneActive) {
  runFields(maskFromArt({"....", ".11.", ".22.", "...."}));
  GLint active = 0, bound = -1;
  glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
  EXPECT_EQ(active, static_cast<GLint>(GL_TEXTURE0 + 1));
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
  EXPECT_EQ(bound, 0);
  fx::glActiveTexture(GL_TEXTURE0);
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
  EXPECT_EQ(bound, 0);
  EXPECT_TRUE(res.seedA.empty() && res.seedB.empty() && res.reachScratch.empty() &&
              res.leanScratch.empty());
}

}  // namespace
}  // namespace plumora
