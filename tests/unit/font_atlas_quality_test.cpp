// Quality of the baked distance fields, measured on the linked atlases: where the letters are
// anti-aliased, the multi-channel median must agree with the true distance stored in alpha.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "text/font_table.h"
#include "unit/support/atlas_png.h"

namespace fx {
namespace {

// Signed distance in atlas px of a stored byte (positive inside).
double distancePx(std::uint8_t v, float pxRange) {
  return (v / 255.0 - 0.5) * static_cast<double>(pxRange);
}

class AtlasQuality : public ::testing::TestWithParam<int> {};

// Inside the band |true| < 1.5 px, fewer than 0.1 % of texels may have a median more than 1 px off
// the true distance (sharp corners legitimately part from it a little), and beyond 0.5 px from the
// outline no texel's median may lie on the other side.
TEST_P(AtlasQuality, MedianFollowsTheTrueDistance) {
  const FontDescriptor& d = fontDescriptor(GetParam());
  std::vector<std::uint8_t> rgba;
  int width = 0, height = 0;
  ASSERT_TRUE(test::decodeAtlasPngForTest(rgba, width, height, d.png, d.pngSize));
  ASSERT_EQ(width, static_cast<int>(d.atlasWidth));
  ASSERT_EQ(height, static_cast<int>(d.atlasHeight));
  long band = 0, strayed = 0, wrongSide = 0;
  for (std::size_t k = 0; k < rgba.size(); k += 4) {
    const double r = distancePx(rgba[k], d.pxRange), g = distancePx(rgba[k + 1], d.pxRange),
                 b = distancePx(rgba[k + 2], d.pxRange), a = distancePx(rgba[k + 3], d.pxRange);
    const double median = std::max(std::min(r, g), std::min(std::max(r, g), b));
    if (std::fabs(a) < 1.5) {
      ++band;
      if (std::fabs(median - a) > 1.0) ++strayed;
    }
    if (std::fabs(a) > 0.5 && (median > 0) != (a > 0)) ++wrongSide;
  }
  ASSERT_GT(band, 100000) << "the atlas holds hardly any outline";
  EXPECT_LT(static_cast<double>(strayed), 0.001 * band) << strayed << " of " << band;
  EXPECT_EQ(wrongSide, 0);
}

INSTANTIATE_TEST_SUITE_P(AllFaces, AtlasQuality, ::testing::Range(0, 8),
                         [](const ::testing::TestParamInfo<int>& param) {
                           return std::string(fontDescriptor(param.param).name);
                         });

}  // namespace
}  // namespace fx
