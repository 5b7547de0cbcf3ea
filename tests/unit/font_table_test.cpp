// The built-in font table: its lookup functions and, for each of the eight faces, the invariants
// the loader and the layout rely on, checked on the linked data itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "text/font_table.h"
#include "unit/support/atlas_png.h"

namespace fx {
namespace {

using Ranges = std::vector<std::pair<std::uint32_t, std::uint32_t>>;

// One face's expected entry: `index` selects the descriptor, `glyphs` and `kerningPairs` are the
// record counts, and the expected coverage is the common set plus `extras` and `letters`, minus
// `absent`.
struct FaceCase {
  int index;
  const char* displayName;
  const char* name;
  std::uint32_t atlasHeight;
  std::uint64_t glyphs;
  std::uint32_t kerningPairs;
  float ascender, descender, lineHeight, capHeight;
  Ranges extras;
  // Each pair is an inclusive [lo, hi] range; a single code point is written with lo equal to hi.
  Ranges letters;                     // Latin Extended-A and beyond: the face's languages
  std::vector<std::uint32_t> absent;  // code points of `letters` the face's file lacks
};

// Only the four arrows; Archivo Black has no geometric shapes.
const Ranges kArrows = {{0x2190, 0x2193}};
const Ranges kInterExtras = {{0x2190, 0x2193}, {0x25A0, 0x25A1}, {0x25B2, 0x25B2}, {0x25BC, 0x25BC},
                             {0x25C6, 0x25C7}, {0x25CB, 0x25CB}, {0x25CF, 0x25CF}, {0x2605, 0x2606},
                             {0x2661, 0x2661}, {0x2665, 0x2665}, {0x2713, 0x2713}};
// Arrows plus the filled and outlined square and diamond and the two triangles. This is Inter's
// list without its circles, stars, hearts and check mark.
const Ranges kShapeExtras = {
    {0x2190, 0x2193}, {0x25A0, 0x25A1}, {0x25B2, 0x25B2}, {0x25BC, 0x25BC}, {0x25C6, 0x25C7}};
// Compared with kShapeExtras, this set lacks the outlined square U+25A1 and the outlined diamond
// U+25C7.
const Ranges kKanitExtras = {
    {0x2190, 0x2193}, {0x25A0, 0x25A0}, {0x25B2, 0x25B2}, {0x25BC, 0x25BC}, {0x25C6, 0x25C6}};

// Latin Extended-A, Romanian's Ș ș Ț ț, and ẞ; then Cyrillic with Ґ ґ, and monotonic Greek.
const Ranges kLatin = {{0x100, 0x17F}, {0x218, 0x21B}, {0x1E9E, 0x1E9E}};
// Same as kLatin without U+1E9E; Barlow uses it.
const Ranges kLatinNoSharpS = {{0x100, 0x17F}, {0x218, 0x21B}};
// kLatin plus the basic Cyrillic block U+0400–U+045F and Ґ ґ.
const Ranges kLatinCyrillic = {
    {0x100, 0x17F}, {0x218, 0x21B}, {0x1E9E, 0x1E9E}, {0x400, 0x45F}, {0x490, 0x491}};
// The Greek ranges skip U+038B, U+038D and U+03A2, which fall between the monotonic letters.
const Ranges kLatinCyrillicGreek = {{0x100, 0x17F}, {0x218, 0x21B}, {0x1E9E, 0x1E9E},
                                    {0x400, 0x45F}, {0x490, 0x491}, {0x386, 0x38A},
                                    {0x38C, 0x38C}, {0x38E, 0x3A1}, {0x3A3, 0x3CE}};

// Entry i must carry index i. Inter Black and Inter Bold share counts, kerning and metrics and
// differ only in atlas height. Every `absent` code point must lie inside that face's ranges, or
// the erase check fails.
const FaceCase kFaces[] = {
    {0,
     "Archivo Black",
     "ArchivoBlack",
     1512,
     412,
     13038,
     0.878f,
     -0.21f,
     1.088f,
     0.686f,
     kArrows,
     kLatin,
     {}},
    {1,
     "Inter Black",
     "InterBlack",
     2144,
     592,
     31430,
     0.96875f,
     -0.241211f,
     1.209961f,
     0.727539f,
     kInterExtras,
     kLatinCyrillicGreek,
     {0x149}},
    {2,
     "Anton",
     "Anton",
     1452,
     418,
     702,
     1.17627f,
     -0.329102f,
     1.505371f,
     0.859375f,
     kShapeExtras,
     kLatin,
     {}},
    {3,
     "League Gothic",
     "LeagueGothic",
     916,
     387,
     159,
     0.9675f,
     -0.2325f,
     1.2f,
     0.735f,
     {},
     kLatin,
     {0x108, 0x109, 0x114, 0x115, 0x11C, 0x11D, 0x124, 0x125, 0x12C, 0x12D, 0x134,
      0x135, 0x138, 0x140, 0x149, 0x14E, 0x14F, 0x15C, 0x15D, 0x16C, 0x16D}},
    {4,
     "Kanit Black Italic",
     "KanitBlackItalic",
     1556,
     415,
     35607,
     1.1f,
     -0.395f,
     1.495f,
     0.644f,
     kKanitExtras,
     kLatin,
     {0x17F}},
    {5,
     "Barlow Black Italic",
     "BarlowBlackItalic",
     1324,
     398,
     15012,
     1.0f,
     -0.2f,
     1.2f,
     0.7f,
     {},
     kLatinNoSharpS,
     {0x114, 0x115, 0x12C, 0x132, 0x138, 0x13F, 0x149, 0x14E, 0x17F}},
    {6,
     "Montserrat Black Italic",
     "MontserratBlackItalic",
     2124,
     516,
     49353,
     0.968f,
     -0.251f,
     1.219f,
     0.7f,
     kShapeExtras,
     kLatinCyrillic,
     {}},
    {7,
     "Inter Bold",
     "InterBold",
     2004,
     592,
     31430,
     0.96875f,
     -0.241211f,
     1.209961f,
     0.727539f,
     kInterExtras,
     kLatinCyrillicGreek,
     {0x149}},
};

// The 283 code points every face covers.
std::set<std::uint32_t> commonCoverage() {
  // The list jumps from U+007E to U+00A1, which leaves out the no-break space U+00A0. {0xBF, 0xFF}
  // takes in × (U+00D7) and ÷ (U+00F7).
  const Ranges common = {{0x20, 0x7E},     {0xA1, 0xA1},     {0xA3, 0xA3},     {0xA5, 0xA5},
                         {0xA7, 0xA7},     {0xA9, 0xA9},     {0xAB, 0xAB},     {0xAE, 0xAE},
                         {0xB0, 0xB0},     {0xB6, 0xB7},     {0xBB, 0xBB},     {0xBF, 0xFF},
                         {0x102, 0x103},   {0x110, 0x111},   {0x128, 0x129},   {0x168, 0x169},
                         {0x1A0, 0x1A1},   {0x1AF, 0x1B0},   {0x1EA0, 0x1EF9}, {0x2013, 0x2014},
                         {0x2018, 0x2019}, {0x201C, 0x201D}, {0x2022, 0x2022}, {0x2026, 0x2026},
                         {0x20AC, 0x20AC}, {0x2122, 0x2122}};
  std::set<std::uint32_t> out;
  // Ranges are inclusive, and the set folds any overlap into single entries. `hi` must stay below
  // UINT32_MAX, or `c <= hi` would never turn false.
  for (auto [lo, hi] : common) {
    for (std::uint32_t c = lo; c <= hi; ++c) out.insert(c);
  }
  return out;
}

// Any index outside 0..7 must resolve to entry 0, both for the name and for the descriptor.
// INT_MIN is written as -2147483647 - 1 so the literal stays an int.
TEST(FontTable, NamesFollowTheTableAndOutOfRangeFallsToEntryZero) {
  ASSERT_EQ(fontCount(), 8);
  for (const FaceCase& face : kFaces) EXPECT_STREQ(fontName(face.index), face.displayName);
  for (int bad : {8, -1, 1000, -2147483647 - 1}) {
    EXPECT_STREQ(fontName(bad), "Archivo Black") << bad;
    // Compares addresses, so the fallback must be the table's own entry 0 and not an equal copy.
    EXPECT_EQ(&fontDescriptor(bad), &fontDescriptor(0)) << bad;
  }
}

// The default is entry 2 by identity. Index 8 falls back to entry 0 and therefore must not alias
// the default.
TEST(FontTable, DefaultFontIsTheAntonEntryItself) {
  EXPECT_EQ(&defaultFont(), &fontDescriptor(2));
  EXPECT_STREQ(defaultFont().name, "Anton");
  EXPECT_NE(&fontDescriptor(8), &defaultFont());
}

// Each face case runs against the linked descriptor that its `index` selects.
class FontTableFace : public ::testing::TestWithParam<FaceCase> {
 protected:
  const FontDescriptor& font() const { return fontDescriptor(GetParam().index); }
};

// Float metrics are compared with EXPECT_EQ, so they must match the float literals in kFaces bit
// for bit. Every face shares width 1024 and pxRange 10.
TEST_P(FontTableFace, DescriptorHoldsTheTableValues) {
  const FaceCase& c = GetParam();
  const FontDescriptor& d = font();
  EXPECT_STREQ(d.name, c.name);
  EXPECT_EQ(d.atlasWidth, 1024u);
  EXPECT_EQ(d.atlasHeight, c.atlasHeight);
  EXPECT_EQ(d.pxRange, 10.0f);
  EXPECT_EQ(d.glyphCount, c.glyphs);
  EXPECT_EQ(d.kerningCount, c.kerningPairs);
  EXPECT_EQ(d.ascender, c.ascender);
  EXPECT_EQ(d.descender, c.descender);
  EXPECT_EQ(d.lineHeight, c.lineHeight);
  EXPECT_EQ(d.capHeight, c.capHeight);
}

// 33 bytes is the 8-byte signature plus the IHDR chunk: length 4, type 4, data 13, CRC 4. The type
// sits at offset 12, width and height at 16 and 20 (big-endian), bit depth at 24 and colour type
// at 25.
TEST_P(FontTableFace, PngHeaderIsRgba8OfTheAtlasSize) {
  const FontDescriptor& d = font();
  ASSERT_GE(d.pngSize, 33u);
  static const std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  ASSERT_EQ(std::memcmp(d.png, kSignature, 8), 0);
  ASSERT_EQ(std::memcmp(d.png + 12, "IHDR", 4), 0);
  // Assembles the big-endian 32-bit word that starts at byte `at`.
  auto be32 = [&](int at) {
    return (std::uint32_t{d.png[at]} << 24) | (std::uint32_t{d.png[at + 1]} << 16) |
           (std::uint32_t{d.png[at + 2]} << 8) | std::uint32_t{d.png[at + 3]};
  };
  EXPECT_EQ(be32(16), d.atlasWidth);
  EXPECT_EQ(be32(20), d.atlasHeight);
  EXPECT_EQ(d.png[24], 8) << "bit depth";
  EXPECT_EQ(d.png[25], 6) << "colour type RGBA";
  // The whole file is linked: it ends with the IEND chunk.
  EXPECT_EQ(std::memcmp(d.png + d.pngSize - 8, "IEND", 4), 0);
}

TEST_P(FontTableFace, CoversExactlyItsCodePointsWithoutNoBreakSpace) {
  std::set<std::uint32_t> expected = commonCoverage();
  for (const Ranges* ranges : {&GetParam().extras, &GetParam().letters}) {
    for (auto [lo, hi] : *ranges) {
      for (std::uint32_t c = lo; c <= hi; ++c) expected.insert(c);
    }
  }
  // erase returning 1 proves that each `absent` entry was really expected; a duplicate or an
  // out-of-range entry fails here.
  for (std::uint32_t c : GetParam().absent) EXPECT_EQ(expected.erase(c), 1u) << c;
  std::set<std::uint32_t> actual;
  const FontDescriptor& d = font();
  // A failed insert means a code point appears in two records.
  for (std::uint64_t k = 0; k < d.glyphCount; ++k) {
    EXPECT_TRUE(actual.insert(d.glyphs[k].codepoint).second)
        << "U+" << std::hex << d.glyphs[k].codepoint << " twice";
  }
  EXPECT_EQ(actual.count(0xA0), 0u);
  EXPECT_EQ(actual.count(0xD7), 1u);  // × and ÷ sit apart from their neighbours
  EXPECT_EQ(actual.count(0xF7), 1u);
  EXPECT_EQ(actual, expected);
}

// Records 0..94 must hold U+0020..U+007E in order, so ASCII can be indexed by c - 0x20. For
// example, record 31 is 0x20 + 31 = 63, which is '?'.
TEST_P(FontTableFace, AsciiComesFirstAndOnlyTheSpaceIsEmpty) {
  const FontDescriptor& d = font();
  ASSERT_GE(d.glyphCount, 95u);
  for (std::uint32_t c = 0x20; c <= 0x7E; ++c) ASSERT_EQ(d.glyphs[c - 0x20].codepoint, c);
  EXPECT_EQ(d.glyphs[31].codepoint, 63u);
  // The space has zero-area boxes but still advances the pen. Every later record must have
  // positive atlas area.
  const GlyphRecord& space = d.glyphs[0];
  EXPECT_EQ(space.atlasLeft, space.atlasRight);
  EXPECT_EQ(space.atlasBottom, space.atlasTop);
  EXPECT_EQ(space.planeLeft, space.planeRight);
  EXPECT_EQ(space.planeBottom, space.planeTop);
  EXPECT_GT(space.advance, 0.0f);
  for (std::uint64_t k = 1; k < d.glyphCount; ++k) {
    const GlyphRecord& g = d.glyphs[k];
    EXPECT_GT(g.atlasRight, g.atlasLeft) << "U+" << std::hex << g.codepoint;
    EXPECT_GT(g.atlasTop, g.atlasBottom) << "U+" << std::hex << g.codepoint;
  }
}

// Each atlas box is 64 x its plane box, whose edges sit on the 1/64 em grid (the pen on a pixel
// corner); boxes lie inside the atlas and never overlap.
TEST_P(FontTableFace, BoxesAreAtSixtyFourPxPerEmAndDoNotOverlap) {
  const FontDescriptor& d = font();
  // One cell per atlas texel holds the index of the record that claimed it. 0 means unclaimed,
  // which works because record 0 (the space) is skipped and claims nothing; 592 records fit in 16
  // bits.
  std::vector<std::uint16_t> owner(static_cast<std::size_t>(d.atlasWidth) * d.atlasHeight, 0);
  for (std::uint64_t k = 1; k < d.glyphCount; ++k) {
    const GlyphRecord& g = d.glyphs[k];
    SCOPED_TRACE("U+" + std::to_string(g.codepoint));
    for (float plane : {g.planeLeft, g.planeBottom, g.planeRight, g.planeTop}) {
      // An edge times 64 must be a whole number. For example, a plane box 0.5 em wide must be
      // exactly 32 atlas px.
      EXPECT_EQ(plane * 64.0f, std::round(plane * 64.0f));
    }
    EXPECT_EQ(static_cast<float>(g.atlasRight - g.atlasLeft), 64.0f * (g.planeRight - g.planeLeft));
    EXPECT_EQ(static_cast<float>(g.atlasTop - g.atlasBottom), 64.0f * (g.planeTop - g.planeBottom));
    // ASSERT rather than EXPECT, so the fill loop below never indexes outside `owner`.
    ASSERT_LE(g.atlasRight, d.atlasWidth);
    ASSERT_LE(g.atlasTop, d.atlasHeight);
    for (std::uint32_t y = g.atlasBottom; y < g.atlasTop; ++y) {
      for (std::uint32_t x = g.atlasLeft; x < g.atlasRight; ++x) {
        std::uint16_t& cell = owner[static_cast<std::size_t>(y) * d.atlasWidth + x];
        ASSERT_EQ(cell, 0) << "overlaps record " << cell;
        cell = static_cast<std::uint16_t>(k);
      }
    }
  }
}

// The field falls off to "far outside" before the box edge and the ink comes within 8 px of every
// edge: the box is the ink's bounds plus 7 px, rounded out to whole pixels.
TEST_P(FontTableFace, BoxesHaveASevenPixelMarginAroundTheInk) {
  const FontDescriptor& d = font();
  std::vector<std::uint8_t> rgba;
  int width = 0, height = 0;
  ASSERT_TRUE(test::decodeAtlasPngForTest(rgba, width, height, d.png, d.pngSize));
  // Alpha at atlas px (x, y), y up; the PNG's first row is the top.
  auto alpha = [&](std::uint32_t x, std::uint32_t y) {
    // Atlas y counts up from the bottom, so atlas row 0 is the last PNG row.
    return rgba[(static_cast<std::size_t>(height - 1 - y) * width + x) * 4 + 3];
  };
  constexpr int kWithinOnePx = 102;  // (-1 px / 10 + 0.5) * 255
  for (std::uint64_t k = 1; k < d.glyphCount; ++k) {
    const GlyphRecord& g = d.glyphs[k];
    SCOPED_TRACE("U+" + std::to_string(g.codepoint));
    // The strongest alpha found on the ring 7 px inside each edge. Reaching 102 means some texel
    // there is within 1 px of the outline: 102 decodes to (102 / 255 − 0.5) × 10 = −1 px.
    int reach[4] = {0, 0, 0, 0};  // left, right, bottom, top
    for (std::uint32_t y = g.atlasBottom; y < g.atlasTop; ++y) {
      for (std::uint32_t x = g.atlasLeft; x < g.atlasRight; ++x) {
        const std::uint32_t fromEdge = std::min(
            {x - g.atlasLeft, g.atlasRight - 1 - x, y - g.atlasBottom, g.atlasTop - 1 - y});
        // The two outermost rings must be exactly 0, the "far outside" value.
        if (fromEdge < 2) {
          ASSERT_EQ(alpha(x, y), 0) << "at " << x << "," << y;
        }
        if (x - g.atlasLeft == 7) reach[0] = std::max<int>(reach[0], alpha(x, y));
        if (g.atlasRight - 1 - x == 7) reach[1] = std::max<int>(reach[1], alpha(x, y));
        if (y - g.atlasBottom == 7) reach[2] = std::max<int>(reach[2], alpha(x, y));
        if (g.atlasTop - 1 - y == 7) reach[3] = std::max<int>(reach[3], alpha(x, y));
      }
    }
    for (int side = 0; side < 4; ++side) EXPECT_GE(reach[side], kWithinOnePx) << "side " << side;
  }
}

// Pairs must be strictly ascending by (left, right), which also excludes duplicates. Both
// characters must be covered, and each adjustment must be nonzero with a magnitude under 0.5.
TEST_P(FontTableFace, KerningIsStrictlyAscendingBetweenCoveredCharacters) {
  const FontDescriptor& d = font();
  std::set<std::uint32_t> covered;
  for (std::uint64_t k = 0; k < d.glyphCount; ++k) covered.insert(d.glyphs[k].codepoint);
  for (std::uint32_t k = 0; k < d.kerningCount; ++k) {
    const KerningPair& p = d.kerning[k];
    if (k > 0) {
      const KerningPair& q = d.kerning[k - 1];
      // ASSERT stops at the first misordered pair, so one bad entry is not reported again for
      // every pair after it.
      ASSERT_TRUE(q.left < p.left || (q.left == p.left && q.right < p.right)) << "pair " << k;
    }
    EXPECT_TRUE(covered.count(p.left) && covered.count(p.right)) << "pair " << k;
    EXPECT_NE(p.adjust, 0.0f) << "pair " << k;
    EXPECT_LT(std::fabs(p.adjust), 0.5f) << "pair " << k;
  }
}

// Test names use `name`, which has no spaces, because gtest accepts only alphanumerics and
// underscores in parameter names; `displayName` would be rejected.
INSTANTIATE_TEST_SUITE_P(AllFaces, FontTableFace, ::testing::ValuesIn(kFaces),
                         [](const ::testing::TestParamInfo<FaceCase>& param) {
                           return std::string(param.param.name);
                         });

}  // namespace
}  // namespace fx
