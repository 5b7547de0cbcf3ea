// The region outside which the composite is only background: columns that hold the letters, grow
// up (or down) with the ink as far as each column's ink can reach, lean sideways only as far as the
// lean allows, and take in the boxes of the mirror, ghost and contour copies. (That the picture is
// the full program's everywhere is proven on the GPU, in the composite variants test.)
#include <gtest/gtest.h>

#include <algorithm>

#include "effect/bounds/composite_bounds.h"
#include "effect/frame/frame_uniforms.h"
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

}  // namespace
}  // namespace plumora
