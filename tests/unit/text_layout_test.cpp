// Glyph lookup, kerning, line layout and ink measurement on a small hand-made
// font whose numbers are exact in binary (multiples of 1/64 em), so every
// expectation below is arithmetic, not a tolerance.
#include "text/text_layout.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <ostream>
#include <vector>

#include "text/font_atlas.h"

namespace {

using CodePoints = std::vector<std::uint32_t>;

// Powers-of-two fractions keep every sum below exact in float, so the FLOAT_EQ checks compare
// exact values.
constexpr float kEm = 1.0f / 64.0f;  // one atlas pixel, em
constexpr float kAdvance = 40 * kEm;
constexpr float kSpaceAdvance = 16 * kEm;
constexpr float kMargin = 7 * kEm;  // atlas box margin around the ink

// Every glyph's ink box is x 4/64..36/64, y 0..45/64 (the question mark's too);
// plane boxes add the 7-pixel margin; atlas boxes are 46 x 59 px stacked along
// a 1024 x 4096 atlas.
fx::GlyphRecord makeGlyph(std::uint32_t c, int slot) {
  // A space carries only an advance: its plane and atlas boxes are all zero.
  if (c == ' ') return fx::GlyphRecord{c, kSpaceAdvance, 0, 0, 0, 0, 0, 0, 0, 0};
  // Twenty 46-pixel columns (920 px) fit the 1024 width, and each row is 59 px tall. For example,
  // slot 95 has its left edge at 15 * 46 = 690 and its bottom at 4 * 59 = 236.
  const std::uint32_t left = static_cast<std::uint32_t>(slot % 20) * 46;
  const std::uint32_t bottom = static_cast<std::uint32_t>(slot / 20) * 59;
  // The plane box is the ink box grown by kMargin on every side. For example, x runs from -3/64 to
  // 43/64 and y from -7/64 to 52/64.
  return fx::GlyphRecord{
      c,    kAdvance, 4 * kEm - kMargin, 0 - kMargin, 36 * kEm + kMargin, 45 * kEm + kMargin,
      left, bottom,   left + 46,         bottom + 59};
}

// U+0020..U+007E in order (so "?" sits at 31), then E-acute; kerning sorted by
// (left, right).
struct HandMadeFont {
  std::vector<fx::GlyphRecord> glyphs;
  // Sorted by left then right code point. 0x142 has no glyph record, to show kerning keyed on the
  // typed code point.
  std::vector<fx::KerningPair> kerning{{'A', 'V', -6 * kEm},
                                       {'A', 0x142, -12 * kEm},  // A before l-stroke (no glyph)
                                       {'T', 'O', -3 * kEm},
                                       {'V', 'A', -5 * kEm}};
  fx::FontFace atlas;

  // atlas borrows both vectors' storage, so a test's edits to glyphs (a swap, a changed box) are
  // seen by every lookup. Growing either vector after this point would leave atlas pointing at the
  // old storage.
  HandMadeFont() {
    for (std::uint32_t c = 32; c <= 126; ++c) glyphs.push_back(makeGlyph(c, int(c - 32)));
    glyphs.push_back(makeGlyph(0xC9, 95));
    atlas.width = 1024;
    atlas.height = 4096;
    atlas.pxRange = 10.0f;
    atlas.glyphs = glyphs.data();
    atlas.glyphCount = static_cast<int>(glyphs.size());
    atlas.kerning = kerning.data();
    atlas.kerningCount = static_cast<int>(kerning.size());
    // Index 31 is '?' (63 - 32), the record drawn for code points without a glyph.
    atlas.fallbackGlyph = &glyphs[31];
  }
};

TEST(FindGlyph, DirectIndexForAsciiScanOtherwise) {
  HandMadeFont font;
  // ASCII records sit at c - 32, so 'A' resolves to index 33.
  EXPECT_EQ(fx::findGlyph(font.atlas, 'A'), &font.glyphs['A' - 32]);
  EXPECT_EQ(fx::findGlyph(font.atlas, ' '), &font.glyphs[0]);
  EXPECT_EQ(fx::findGlyph(font.atlas, 0xC9), &font.glyphs[95]);
  EXPECT_EQ(fx::findGlyph(font.atlas, 0xA0),
            nullptr);  // drawn as a space by the layout only
  EXPECT_EQ(fx::findGlyph(font.atlas, 0x131), nullptr);
  // A table whose ASCII part is not in order falls back to the scan instead of
  // a wrong record.
  std::swap(font.glyphs['B' - 32], font.glyphs['C' - 32]);
  // After the swap, index 34 holds 'C', so a direct index would give the wrong record. The lookup
  // must still return the record whose codepoint is 'B'.
  EXPECT_EQ(fx::findGlyph(font.atlas, 'B')->codepoint, std::uint32_t{'B'});
  // A default FontFace has no glyphs, and the lookup yields null rather than reading through a
  // null table.
  fx::FontFace empty;
  EXPECT_EQ(fx::findGlyph(empty, 'A'), nullptr);
}

TEST(KerningBetween, FindsListedPairsOnly) {
  HandMadeFont font;
  EXPECT_EQ(fx::kerningBetween(font.atlas, 'A', 'V'), -6 * kEm);
  EXPECT_EQ(fx::kerningBetween(font.atlas, 'V', 'A'), -5 * kEm);  // last entry
  EXPECT_EQ(fx::kerningBetween(font.atlas, 'T', 'O'), -3 * kEm);
  EXPECT_EQ(fx::kerningBetween(font.atlas, 'A', 0x142), -12 * kEm);
  // Pairs are ordered: only (T, O) is listed, so (O, T) gets no kerning.
  EXPECT_EQ(fx::kerningBetween(font.atlas, 'O', 'T'), 0.0f);
  EXPECT_EQ(fx::kerningBetween(font.atlas, 0, 0), 0.0f);
  // Extreme code points beyond every listed pair just miss.
  EXPECT_EQ(fx::kerningBetween(font.atlas, 0xFFFFFFFFu, 0xFFFFFFFFu), 0.0f);
  fx::FontFace empty;
  EXPECT_EQ(fx::kerningBetween(empty, 'A', 'V'), 0.0f);
}

// One row of the parameterised layout check. All positions are in em relative to the line origin.
struct LineCase {
  const char* what;
  CodePoints line;
  float tracking;
  bool withFallback;
  float advance;                     // em
  std::vector<float> penAt;          // pen position of each quad, em
  std::vector<int> index;            // index of each quad
  std::vector<std::uint32_t> codes;  // code point of each quad
};

// Lets gtest name each parameterised case by its description instead of a byte dump.
void PrintTo(const LineCase& c, std::ostream* os) {
  *os << c.what;
}

class LayoutLine : public testing::TestWithParam<LineCase> {};

TEST_P(LayoutLine, PenArithmetic) {
  const LineCase& c = GetParam();
  HandMadeFont font;
  if (!c.withFallback) font.atlas.fallbackGlyph = nullptr;
  std::vector<fx::GlyphQuad> quads;
  const float originX = 2.0f;
  const float baselineY = -1.0f;
  // The last argument is the index base: each quad's index is 100 plus its position in the typed
  // line.
  const float advance =
      fx::layoutLine(quads, font.atlas, c.line, c.tracking, originX, baselineY, 100);
  EXPECT_FLOAT_EQ(advance, c.advance);
  ASSERT_EQ(quads.size(), c.penAt.size());
  for (std::size_t i = 0; i < quads.size(); ++i) {
    const fx::GlyphQuad& q = quads[i];
    // Each quad spans the pen position plus the glyph's plane box, so x0 = pen + 4/64 - 7/64.
    EXPECT_FLOAT_EQ(q.x0, originX + c.penAt[i] + 4 * kEm - kMargin) << "quad " << i;
    EXPECT_FLOAT_EQ(q.x1, originX + c.penAt[i] + 36 * kEm + kMargin) << "quad " << i;
    EXPECT_FLOAT_EQ(q.y0, baselineY - kMargin);
    EXPECT_FLOAT_EQ(q.y1, baselineY + 45 * kEm + kMargin);
    EXPECT_EQ(q.index, 100 + c.index[i]) << "quad " << i;
    EXPECT_EQ(q.codepoint, c.codes[i]) << "quad " << i;
  }
}

constexpr float kA = kAdvance;
constexpr float kS = kSpaceAdvance;

// Tracking goes between glyphs. For A V A at 0.25, V starts at kA + 0.25 - 6/64, and the second A
// at 2kA + 0.5 - 11/64 (kerning -6 then -5). The line advance ends at 3kA + 0.5 - 11/64, with no
// tracking after the last glyph.
INSTANTIATE_TEST_SUITE_P(
    Cases, LayoutLine,
    testing::Values(LineCase{"empty line", {}, 0.1f, true, 0.0f, {}, {}, {}},
                    LineCase{"one glyph", {'H'}, 0.0f, true, kA, {0}, {0}, {'H'}},
                    LineCase{"kerned pair",
                             {'A', 'V'},
                             0.0f,
                             true,
                             2 * kA - 6 * kEm,
                             {0, kA - 6 * kEm},
                             {0, 1},
                             {'A', 'V'}},
                    LineCase{"tracking between glyphs, not after the last",
                             {'A', 'V', 'A'},
                             0.25f,
                             true,
                             3 * kA + 2 * 0.25f - 11 * kEm,
                             {0, kA + 0.25f - 6 * kEm, 2 * kA + 0.5f - 11 * kEm},
                             {0, 1, 2},
                             {'A', 'V', 'A'}},
                    LineCase{"space advances without a quad but keeps its index",
                             {'H', ' ', 'I'},
                             0.0f,
                             true,
                             2 * kA + kS,
                             {0, kA + kS},
                             {0, 2},
                             {'H', 'I'}},
                    LineCase{"no-break space drawn as a space",
                             {'H', 0xA0, 'I'},
                             0.0f,
                             true,
                             2 * kA + kS,
                             {0, kA + kS},
                             {0, 2},
                             {'H', 'I'}},
                    LineCase{"missing glyph drawn as ?, kerned by the typed code point",
                             {'A', 0x142},
                             0.0f,
                             true,
                             2 * kA - 12 * kEm,
                             {0, kA - 12 * kEm},
                             {0, 1},
                             {'A', 0x142}},
                    LineCase{"no substitute: skipped, no advance, previous kept for kerning",
                             {'A', 0x142, 'V'},
                             0.1f,
                             false,
                             2 * kA + 0.1f - 6 * kEm,
                             {0, kA + 0.1f - 6 * kEm},
                             {0, 2},
                             {'A', 'V'}},
                    LineCase{"negative tracking",
                             {'H', 'H'},
                             -0.1f,
                             true,
                             2 * kA - 0.1f,
                             {0, kA - 0.1f},
                             {0, 1},
                             {'H', 'H'}}));

TEST(LayoutLine, AtlasBoxesBecomeTextureCoordinates) {
  HandMadeFont font;
  std::vector<fx::GlyphQuad> quads;
  // 0xC9 sits in slot 95, so its box 690..736 x 236..295 becomes s = 690/1024..736/1024 and t =
  // 236/4096..295/4096.
  fx::layoutLine(quads, font.atlas, CodePoints{0xC9}, 0.0f);
  ASSERT_EQ(quads.size(), 1u);
  const fx::GlyphRecord& g = font.glyphs[95];
  EXPECT_FLOAT_EQ(quads[0].s0, g.atlasLeft / 1024.0f);
  EXPECT_FLOAT_EQ(quads[0].t0, g.atlasBottom / 4096.0f);
  EXPECT_FLOAT_EQ(quads[0].s1, g.atlasRight / 1024.0f);
  EXPECT_FLOAT_EQ(quads[0].t1, g.atlasTop / 4096.0f);
}

TEST(LayoutLine, AppendsToWhatIsThere) {
  HandMadeFont font;
  std::vector<fx::GlyphQuad> quads;
  fx::layoutLine(quads, font.atlas, CodePoints{'A'}, 0.0f);
  // A second call appends after the existing quad instead of clearing. Its index base 1 makes the
  // new quad's index 1.
  fx::layoutLine(quads, font.atlas, CodePoints{'B'}, 0.0f, 0.0f, 0.0f, 1);
  ASSERT_EQ(quads.size(), 2u);
  EXPECT_EQ(quads[1].index, 1);
}

TEST(MeasureInk, RemovesTheBoxMarginFromTheUnionOfQuads) {
  HandMadeFont font;
  fx::InkBox box;
  // The union runs from A's plane left to V's plane right. V starts at kA + 0.5 - 6/64, so its ink
  // ends 36/64 further on. The margin is then removed from each side.
  ASSERT_TRUE(fx::measureInk(box, font.atlas, CodePoints{'A', 'V', ' '}, 0.5f));
  EXPECT_FLOAT_EQ(box.minX, 4 * kEm);
  EXPECT_FLOAT_EQ(box.maxX, kA + 0.5f - 6 * kEm + 36 * kEm);  // the trailing space adds nothing
  EXPECT_FLOAT_EQ(box.minY, 0.0f);
  EXPECT_FLOAT_EQ(box.maxY, 45 * kEm);
}

TEST(MeasureInk, NothingDrawnIsNotVisible) {
  HandMadeFont font;
  fx::InkBox box;
  // Blanks, and an unknown code point without a substitute, produce no quads, so there is no box
  // to report.
  EXPECT_FALSE(fx::measureInk(box, font.atlas, CodePoints{}, 0.0f));
  EXPECT_FALSE(fx::measureInk(box, font.atlas, CodePoints{' ', 0xA0, ' '}, 0.0f));
  font.atlas.fallbackGlyph = nullptr;
  EXPECT_FALSE(fx::measureInk(box, font.atlas, CodePoints{0x142}, 0.0f));
}

TEST(MeasureInk, NoMarginWithoutAtlasHeight) {
  HandMadeFont font;
  // With atlas height 0 the margin is not removed, and the box is the raw union of plane boxes.
  font.atlas.height = 0;
  fx::InkBox box;
  ASSERT_TRUE(fx::measureInk(box, font.atlas, CodePoints{'H'}, 0.0f));
  EXPECT_FLOAT_EQ(box.minX, 4 * kEm - kMargin);
  EXPECT_FLOAT_EQ(box.maxY, 45 * kEm + kMargin);
}

TEST(MeasureInk, BoxThinnerThanTwoMarginsIsNotVisible) {
  // A glyph box holding no ink at all (only the margins) measures as empty.
  HandMadeFont font;
  fx::GlyphRecord& dot = font.glyphs['.' - 32];
  // A plane width of exactly two margins, with a 14-pixel atlas width (2 * 7), leaves zero ink
  // width once the margins are removed.
  dot.planeRight = dot.planeLeft + 2 * kMargin;
  dot.atlasRight = dot.atlasLeft + 14;
  fx::InkBox box;
  EXPECT_FALSE(fx::measureInk(box, font.atlas, CodePoints{'.'}, 0.0f));
}

}  // namespace
