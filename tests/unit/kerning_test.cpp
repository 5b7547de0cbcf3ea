// Kerning bisection over the built-in tables: every listed pair is found with
// its value, and pairs next to listed ones (the places a wrong comparison would
// land) are not.
#include <gtest/gtest.h>

#include <cstdint>

#include "text/font_atlas.h"
#include "text/font_table.h"
#include "text/text_layout.h"

namespace {

// Returns the adjustment by a linear scan, 0 when the pair is not listed.
float linearKerning(const fx::FontDescriptor& d, std::uint32_t left, std::uint32_t right) {
  for (std::uint32_t i = 0; i < d.kerningCount; ++i) {
    if (d.kerning[i].left == left && d.kerning[i].right == right) return d.kerning[i].adjust;
  }
  return 0.0f;
}

class KerningOnFont : public testing::TestWithParam<int> {};

TEST_P(KerningOnFont, BisectionAgreesWithLinearScan) {
  const fx::FontDescriptor& d = fx::fontDescriptor(GetParam());
  ASSERT_GT(d.kerningCount, 0u) << d.name;
  fx::FontFace atlas;  // tables only; no texture is needed to look pairs up
  atlas.kerning = d.kerning;
  atlas.kerningCount = static_cast<int>(d.kerningCount);
  for (std::uint32_t i = 0; i < d.kerningCount; ++i) {
    const fx::KerningPair& p = d.kerning[i];
    ASSERT_EQ(fx::kerningBetween(atlas, p.left, p.right), p.adjust)
        << d.name << " pair " << i << " U+" << std::hex << p.left << " U+" << p.right;
  }
  // Neighbours of listed pairs and a few unlisted ones: the scan is short
  // enough on a sample.
  for (std::uint32_t i = 0; i < d.kerningCount; i += 97) {
    const fx::KerningPair& p = d.kerning[i];
    for (auto [l, r] : {std::pair{p.left, p.right + 1}, std::pair{p.left, p.right - 1},
                        std::pair{p.left + 1, p.right}, std::pair{p.right, p.left}}) {
      ASSERT_EQ(fx::kerningBetween(atlas, l, r), linearKerning(d, l, r))
          << d.name << " U+" << std::hex << l << " U+" << r;
    }
  }
  EXPECT_EQ(fx::kerningBetween(atlas, 0, 0), 0.0f);
  EXPECT_EQ(fx::kerningBetween(atlas, 0xFFFFFFFFu, 0xFFFFFFFFu), 0.0f);
}

INSTANTIATE_TEST_SUITE_P(EveryFont, KerningOnFont, testing::Range(0, 8));

}  // namespace
