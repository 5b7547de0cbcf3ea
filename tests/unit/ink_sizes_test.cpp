/*
 * Checks how inkSizes derives mask and turbulence sizes and an aspect from a frame's width and
 * height, using one table of expected sizes and one test of the aspect when the height is zero or
 * one.
 */
#include "effect/fields/ink_sizes.h"

#include <gtest/gtest.h>

namespace plumora {
namespace {

// One row of expectations: the frame handed to inkSizes, then the mask and turbulence sizes it
// must return.
struct SizeCase {
  int width, height;
  int maskW, maskH;
  int turbW, turbH;
};

class InkSizesTest : public ::testing::TestWithParam<SizeCase> {};

TEST_P(InkSizesTest, MaskAndTurbulenceSizesFollowTheFrame) {
  const SizeCase& c = GetParam();
  const InkSizes s = inkSizes(c.width, c.height);
  EXPECT_EQ(s.maskW, c.maskW);
  EXPECT_EQ(s.maskH, c.maskH);
  EXPECT_EQ(s.turbW, c.turbW);
  EXPECT_EQ(s.turbH, c.turbH);
}

// The table pins the sizes down; for example 3840x2160 is expected to give a 1920x1080 mask, and a
// 0x0 frame still a 64x64 mask and 16x144 turbulence.
INSTANTIATE_TEST_SUITE_P(
    Frames, InkSizesTest,
    ::testing::Values(SizeCase{1920, 1080, 1920, 1080, 768, 972},
                      SizeCase{1280, 720, 1280, 720, 640, 810},
                      SizeCase{3840, 2160, 1920, 1080, 768, 972},
                      SizeCase{1080, 1920, 608, 1080, 432, 1728},
                      SizeCase{640, 480, 640, 480, 320, 540}, SizeCase{100, 100, 100, 100, 64, 144},
                      SizeCase{8192, 1080, 4096, 540, 768, 227},
                      SizeCase{2048, 2048, 1080, 1080, 768, 1728}, SizeCase{1, 1, 64, 64, 64, 144},
                      // Degenerate frames the host may hand over.
                      SizeCase{0, 0, 64, 64, 16, 144}, SizeCase{20, 1080, 64, 1080, 16, 1215},
                      SizeCase{100000, 64, 4096, 64, 768, 36}));

// For a height of 1 or 0 the aspect is expected to equal the width (300), while 300x200 gives 300
// / 200 = 1.5.
TEST(InkSizes, AspectIsTheWidthWhenTheHeightIsAtMostOne) {
  EXPECT_FLOAT_EQ(inkSizes(300, 1).aspect, 300.0f);
  EXPECT_FLOAT_EQ(inkSizes(300, 0).aspect, 300.0f);
  EXPECT_FLOAT_EQ(inkSizes(300, 200).aspect, 1.5f);
}

}  // namespace
}  // namespace plumora
