// The region outside which the composite is only background: columns that hold the letters, grow
// up (or down) with the ink as far as each column's ink can reach, lean sideways only as far as the
// lean allows, and take in the boxes of the mirror, ghost and contour copies. (That the picture is
// the full program's everywhere is proven on the GPU, in the composite variants test.)
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <vector>

#include "effect/bounds/composite_bounds.h"
#include "effect/frame/frame_uniforms.h"
#include "shaders/geometry.h"
#include "text/glyph_mesh.h"
#include "unit/support/plain_look.h"

namespace plumora {
namespace {

using test::plainLook;

// One glyph quad of the mesh (the corners are enough for the bounds), mask px = frame px here.
struct Glyph {
  fx::GlyphVertex v[6] = {};
  Glyph(float x0, float y0, float x1, float y1) {
    for (int i = 0; i < 6; ++i) {
      v[i].posUV[0] = i % 2 == 0 ? x0 : x1;
      v[i].posUV[1] = i < 3 ? y0 : y1;
    }
  }
};

CompositeBoundsInput inputOf(const Glyph& g) {
  CompositeBoundsInput in;
  in.glyphs = g.v;
  in.glyphCount = 6;
  in.maskW = 1920;
  in.maskH = 1080;
  in.frameW = 1920;
  in.frameH = 1080;
  return in;
}

bool holds(const PixelRect& outer, const PixelRect& inner) {
  return inner.x >= outer.x && inner.y >= outer.y &&
         inner.x + inner.width <= outer.x + outer.width &&
         inner.y + inner.height <= outer.y + outer.height;
}

// The highest row any column reaches.
int highestRow(const CompositeRegion& r) {
  int top = 0;
  for (int i = 0; i < r.columns; ++i) top = std::max(top, r.y1[i]);
  return top;
}

TEST(CompositeRegion, LettersAloneAreTheGlyphsAndAFewPixels) {
  const Glyph title(800, 500, 1100, 600);
  MainUniforms u = plainLook();
  u.dir = 3;  // no ink
  const CompositeRegion letters = compositeRegion(u, inputOf(title));
  EXPECT_TRUE(holds(letters.bounds, PixelRect{800, 500, 300, 100}));
  EXPECT_LE(letters.bounds.width, 300 + 2 * 64) << "the columns the glyphs touch";
  EXPECT_LE(letters.bounds.height, 100 + 16);
  for (int i = 0; i < letters.columns; ++i) {
    EXPECT_EQ(letters.x[i] % 2, 0);
    EXPECT_EQ(letters.y0[i] % 2, 0);
    EXPECT_EQ(letters.y1[i] % 2, 0);
  }
  EXPECT_EQ(letters.x[letters.columns], 1920);
  EXPECT_FALSE(letters.coversFrame(1920, 1080));

  // Reveal 0 draws no ink whatever the direction.
  u.dir = 2;
  u.reveal = 0.0f;
  EXPECT_EQ(compositeRegion(u, inputOf(title)).bounds, letters.bounds);

  // No glyphs, nothing to draw over the background.
  CompositeBoundsInput none = inputOf(title);
  none.glyphCount = 0;
  EXPECT_TRUE(compositeRegion(u, none).empty());
}

TEST(CompositeRegion, InkGrowsFromTheLettersAndLeansOnlyAsFarAsItsReach) {
  const Glyph title(800, 500, 1100, 600);
  MainUniforms u = plainLook();
  u.dir = 3;
  const PixelRect letters = compositeRegion(u, inputOf(title)).bounds;
  u.splash = 0.05f;  // ink at most ~4 x 0.05 frame heights: 220 px high, 110 px aside with wobble

  u.dir = 0;
  const CompositeRegion rising = compositeRegion(u, inputOf(title));
  EXPECT_TRUE(holds(rising.bounds, letters));
  EXPECT_GT(rising.bounds.y + rising.bounds.height, letters.y + letters.height + 100);
  EXPECT_GE(rising.bounds.y, letters.y - 24) << "curls back only a little past a letter's top";
  EXPECT_LT(rising.bounds.x, letters.x) << "the lean carries ink sideways";
  for (int i = 0; i < rising.columns; ++i) {
    if (rising.x[i] >= 1100 + 200 || rising.x[i + 1] <= 800 - 200) {
      EXPECT_GE(rising.y0[i], rising.y1[i]) << "column at " << rising.x[i] << " out of reach";
    }
  }

  u.dir = 1;
  const CompositeRegion falling = compositeRegion(u, inputOf(title));
  EXPECT_LE(falling.bounds.y + falling.bounds.height, letters.y + letters.height + 24);
  EXPECT_LT(falling.bounds.y, letters.y - 40) << "falling ink reaches at least 0.28 ink heights";
}

TEST(CompositeRegion, EachColumnReachesAsHighAsItsOwnInkProfile) {
  // A wide title with tall ink: columns above it reach different heights, as the column profile
  // (which moves with time) lets their ink rise, none higher than ink of the full height.
  const Glyph title(100, 200, 1820, 300);
  MainUniforms u = plainLook();
  u.splash = 0.1f;
  const CompositeRegion now = compositeRegion(u, inputOf(title));
  int lowest = 1080;
  int highest = 0;
  for (int i = 0; i < now.columns; ++i) {
    if (now.x[i] < 100 || now.x[i + 1] > 1820) continue;  // columns over the title
    lowest = std::min(lowest, now.y1[i]);
    highest = std::max(highest, now.y1[i]);
  }
  EXPECT_GT(highest - lowest, 60);
  // Full height: reach in ink heights (tongues at the turbulence limit) x 0.1, above y 300.
  const float tongue = 1.0f + (kTurbulenceLimit - u.thresh) / u.body;
  EXPECT_LE(highest, 300 + static_cast<int>(1.02f * tongue * 0.1f * 1080.0f) + 16);

  u.time = 9.0f;
  const CompositeRegion later = compositeRegion(u, inputOf(title));
  EXPECT_FALSE(std::equal(now.y1, now.y1 + now.columns, later.y1)) << "the profile moves";
}

TEST(CompositeRegion, CopiesAddTheirMappedBoxesAndTheFrameClipsThem) {
  const Glyph title(800, 500, 1100, 600);
  MainUniforms u = plainLook();
  u.dir = 3;
  const PixelRect letters = compositeRegion(u, inputOf(title)).bounds;

  u.mirror = 1;  // mirrored about x = 0.5 and y = 0.53: letters at y 544..644 on screen
  const PixelRect mirrored = compositeRegion(u, inputOf(title)).bounds;
  EXPECT_TRUE(holds(mirrored, letters));
  EXPECT_GE(mirrored.y + mirrored.height, 644);
  EXPECT_LE(mirrored.x, 1920 - 1100);

  u.mirror = 0;
  u.ghost = 0.3f;  // 0.36 frame heights higher: y 889..989
  const CompositeRegion ghost = compositeRegion(u, inputOf(title));
  EXPECT_GE(highestRow(ghost), 989);

  u.ghost = 0.0f;
  u.contourOn = 1;
  u.contours = 0.6f;
  u.contourAxis = 0.5f;  // the copy 1/0.6 larger, upside down: letters at y 979..1145 on screen
  const CompositeRegion contour = compositeRegion(u, inputOf(title));
  EXPECT_EQ(highestRow(contour), 1080) << "clipped at the top edge";
  EXPECT_GE(contour.bounds.width, static_cast<int>(300 / 0.6f));
}

// Each copy is the title's skyline carried where the copy shows it: the mirror's column i holds
// the title's rows of the column it mirrors, upside down about the axis; the ghost's the title's
// own, kGhostRise higher. Rising ink makes a skyline, so the mirror leaves the title's ink alone
// above it and the title leaves the mirror's below it.
TEST(CompositeRegion, CopiesCarryTheTitlesSkylineWhereTheyShowIt) {
  namespace rl = region_layer;
  const Glyph title(700, 500, 1200, 600);
  MainUniforms u = plainLook();
  u.splash = 0.1f;
  u.mirror = 1;
  u.mirrorAxis = 0.45f;
  const CompositeRegion r = compositeRegion(u, inputOf(title));
  ASSERT_EQ(r.columns, 30);
  const auto rows = [&r](int l, int i) { return r.layerY1[l][i] - r.layerY0[l][i]; };
  int apart = 0;
  for (int i = 0; i < r.columns; ++i) {
    const int j = r.columns - 1 - i;  // 1920 = 30 columns of 64: column i mirrors column j
    if (rows(rl::kTitle, j) <= 0) {
      EXPECT_LE(rows(rl::kMirror, i), 0) << "column " << i;
      continue;
    }
    ASSERT_GT(rows(rl::kMirror, i), 0) << "column " << i;
    const int axis2 = static_cast<int>(2.0f * u.mirrorAxis * 1080.0f);
    EXPECT_NEAR(r.layerY0[rl::kMirror][i], std::max(axis2 - r.layerY1[rl::kTitle][j], 0), 6);
    EXPECT_NEAR(r.layerY1[rl::kMirror][i], axis2 - r.layerY0[rl::kTitle][j], 6);
    // The hull holds both.
    EXPECT_LE(r.y0[i], r.layerY0[rl::kMirror][i]);
    EXPECT_GE(r.y1[i], r.layerY1[rl::kTitle][i]);
    apart += r.layerY1[rl::kMirror][i] < r.layerY1[rl::kTitle][i] ? 1 : 0;
  }
  EXPECT_GT(apart, 5) << "the mirror's skyline hangs below the title's ink";
  for (int i = 0; i < r.columns; ++i) {
    EXPECT_EQ(r.layerY1[rl::kGhost][i], 0) << "no ghost asked for";
    EXPECT_EQ(r.layerY1[rl::kGlow][i], 0) << "no glow asked for";
  }

  u.mirror = 0;
  u.ghost = 0.3f;
  const CompositeRegion ghost = compositeRegion(u, inputOf(title));
  const int rise = static_cast<int>(ink::kGhostRise * 1080.0f);
  for (int i = 0; i < ghost.columns; ++i) {
    if (rows(rl::kTitle, i) <= 0 || ghost.layerY0[rl::kTitle][i] + rise >= 1080) continue;
    EXPECT_NEAR(ghost.layerY0[rl::kGhost][i], ghost.layerY0[rl::kTitle][i] + rise, 6) << i;
  }
}

// The neon glow reaches around the title's lines as far as its blur: sideways and below the
// letters, where neither the title nor its rising ink can show.
TEST(CompositeRegion, TheGlowReachesAroundTheTitleByItsBlur) {
  namespace rl = region_layer;
  const Glyph title(800, 500, 1100, 600);
  MainUniforms u = plainLook();
  u.outline = 1;
  u.neonGlow = 1;
  u.linePx = 3.0f;  // sigma 6 glow texels, 18 taps: 72 px, the source's reach 7 texels more
  const CompositeRegion r = compositeRegion(u, inputOf(title));
  int lowestTitle = 1080;
  int lowestGlow = 1080;
  int titleColumns = 0;
  int glowColumns = 0;
  for (int i = 0; i < r.columns; ++i) {
    if (r.layerY1[rl::kTitle][i] > r.layerY0[rl::kTitle][i]) {
      ++titleColumns;
      lowestTitle = std::min(lowestTitle, r.layerY0[rl::kTitle][i]);
      EXPECT_LE(r.layerY0[rl::kGlow][i], r.layerY0[rl::kTitle][i]);
    }
    if (r.layerY1[rl::kGlow][i] > r.layerY0[rl::kGlow][i]) {
      ++glowColumns;
      lowestGlow = std::min(lowestGlow, r.layerY0[rl::kGlow][i]);
    }
  }
  EXPECT_GE(lowestTitle - lowestGlow, 72);
  EXPECT_LE(lowestTitle - lowestGlow, 140) << "no farther than the blur and the lines' reach";
  EXPECT_GT(glowColumns, titleColumns);
  EXPECT_FALSE(r.coversFrame(1920, 1080));
}

// The pieces cover every pixel of the frame once, each with exactly the layers whose rows hold
// it, and neighbouring columns alike are one piece.
TEST(CompositeRegion, PiecesCoverTheFrameOnceWithTheLayersThatShowThere) {
  const Glyph title(700, 500, 1200, 600);
  MainUniforms u = plainLook();
  u.splash = 0.1f;
  u.mirror = 1;
  u.mirrorAxis = 0.45f;
  u.contourOn = 1;
  u.contours = 0.5f;
  u.contourAxis = 0.4f;
  u.outline = 1;
  u.neonGlow = 1;
  for (const int width : {1920, 1000}) {
    CompositeBoundsInput in = inputOf(title);
    in.frameW = width;
    const CompositeRegion r = compositeRegion(u, in);
    CompositePieces pieces;
    compositePieces(r, width, 1080, pieces);
    std::vector<int> covered(static_cast<std::size_t>(width) * 1080, 0);
    unsigned kinds = 0;
    for (int k = 0; k < pieces.count; ++k) {
      const CompositePiece& p = pieces.piece[k];
      kinds |= 1u << p.layers;
      ASSERT_FALSE(p.rect.empty());
      EXPECT_EQ(p.rect.y % 2, 0);
      EXPECT_TRUE(p.rect.height % 2 == 0 || p.rect.y + p.rect.height == 1080);
      for (int y = p.rect.y; y < p.rect.y + p.rect.height; ++y) {
        for (int x = p.rect.x; x < p.rect.x + p.rect.width; ++x) {
          ++covered[static_cast<std::size_t>(y) * width + x];
        }
      }
      // Each layer holds the whole piece or none of it, in every column it spans.
      for (int i = 0; i < r.columns; ++i) {
        if (r.x[i] < p.rect.x || r.x[i + 1] > p.rect.x + p.rect.width) continue;
        for (int l = 0; l < CompositeRegion::kLayers; ++l) {
          const bool holds = r.layerY0[l][i] <= p.rect.y &&
                             p.rect.y + p.rect.height <= r.layerY1[l][i] &&
                             r.layerY1[l][i] > r.layerY0[l][i];
          EXPECT_EQ(holds, (p.layers & (1u << l)) != 0) << "piece " << k << " layer " << l;
          const bool apart = r.layerY1[l][i] <= p.rect.y ||
                             r.layerY0[l][i] >= p.rect.y + p.rect.height ||
                             r.layerY1[l][i] <= r.layerY0[l][i];
          EXPECT_TRUE(holds || apart) << "piece " << k << " cuts layer " << l;
        }
      }
    }
    EXPECT_EQ(std::count(covered.begin(), covered.end(), 1), static_cast<long>(covered.size()));
    // The glow's bounds (where the glow passes draw) hold its rows in every column.
    const PixelRect glow = layerBounds(r, region_layer::kGlow);
    ASSERT_FALSE(glow.empty());
    for (int i = 0; i < r.columns; ++i) {
      if (r.layerY1[region_layer::kGlow][i] <= r.layerY0[region_layer::kGlow][i]) continue;
      EXPECT_TRUE(holds(
          glow, PixelRect{r.x[i], r.layerY0[region_layer::kGlow][i], r.x[i + 1] - r.x[i],
                          r.layerY1[region_layer::kGlow][i] - r.layerY0[region_layer::kGlow][i]}));
    }
    // Background, title alone, mirror alone, glow alone, and where they meet.
    EXPECT_GE(std::popcount(kinds), 5) << width;
    EXPECT_LT(pieces.count, r.columns * 5) << "neighbouring columns alike are merged";
  }
  // No columns: one piece of background.
  CompositePieces none;
  compositePieces(CompositeRegion{}, 640, 360, none);
  ASSERT_EQ(none.count, 1);
  EXPECT_EQ(none.piece[0].rect, (PixelRect{0, 0, 640, 360}));
  EXPECT_EQ(none.piece[0].layers, 0u);
}

}  // namespace
}  // namespace plumora
