// Titles in the languages the built-in faces write, laid out in every face that promises the
// language's letters: each character has a glyph of its own (none falls back to "?"), and the
// line's advance is the glyph advances plus the listed kerning, read from the tables by a plain
// scan. Also: which characters a face cannot draw, as the renderer and the studio name them.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "text/font_atlas.h"
#include "text/font_table.h"
#include "text/missing_glyphs.h"
#include "text/text_layout.h"
#include "text/utf8.h"
#include "tools/fontbake/face_table.h"

namespace {

using CodePoints = std::vector<std::uint32_t>;
using fontbake::ScriptBlock;

// Decodes a NUL-terminated title through the library decoder, so that the tables below can compare
// titles as code points rather than as bytes.
CodePoints decoded(const char* utf8) {
  CodePoints out;
  fx::decodeUtf8(out, utf8);
  return out;
}

// Searches the descriptor's glyph array in order and returns the first record with this code
// point, or null if none has it. The expected positions therefore come from the tables alone and
// not from the layout code's own lookup.
const fx::GlyphRecord* scanGlyph(const fx::FontDescriptor& d, std::uint32_t c) {
  for (std::uint64_t k = 0; k < d.glyphCount; ++k) {
    if (d.glyphs[k].codepoint == c) return &d.glyphs[k];
  }
  return nullptr;
}

// Searches for the ordered pair (left, right) and returns the first listed adjust. An unlisted
// pair adds 0, and (A, V) and (V, A) are separate entries.
float scanKerning(const fx::FontDescriptor& d, std::uint32_t left, std::uint32_t right) {
  for (std::uint32_t k = 0; k < d.kerningCount; ++k) {
    if (d.kerning[k].left == left && d.kerning[k].right == right) return d.kerning[k].adjust;
  }
  return 0.0f;
}

// Checks every required block against the face's list by pointer identity, so the blocks must be
// the same objects the face table points to. An empty list is promised by every face.
bool promises(const fontbake::FaceEntry& face, const std::vector<const ScriptBlock*>& blocks) {
  return std::all_of(blocks.begin(), blocks.end(), [&](const ScriptBlock* b) {
    return std::find(face.blocks.begin(), face.blocks.end(), b) != face.blocks.end();
  });
}

// One language row. It holds the typed phrase, the title form the phrase must become, the blocks a
// face must list to be checked, and how many faces are expected to list them.
struct LanguageCase {
  const char* language;
  const char* typed;     // as a performer types it
  const char* capitals;  // as the title shows it
  std::vector<const ScriptBlock*> needs;
  int faces;  // faces that promise the blocks
};

// gtest uses this to name the parameter in failure output. It prints only the language, not the
// whole struct.
void PrintTo(const LanguageCase& c, std::ostream* os) {
  *os << c.language;
}

class TitleLanguage : public testing::TestWithParam<LanguageCase> {};

TEST_P(TitleLanguage, EveryLetterHasItsGlyphAdvancesAndKerningFromTheTables) {
  const LanguageCase& c = GetParam();
  const CodePoints capitals = decoded(c.capitals);
  // The expected title must fit the fixed storage that titleLine fills, so a mismatch below comes
  // from casing and not from cutting.
  ASSERT_LE(capitals.size(), static_cast<std::size_t>(fx::kMaxLineCodePoints));
  int checked = 0;
  // The face index is used both for fontDescriptor and for the bake table, so the two must list
  // faces in the same order.
  for (int f = 0; f < fx::fontCount(); ++f) {
    const fontbake::FaceEntry& entry = fontbake::faceTable()[static_cast<std::size_t>(f)];
    // Faces that lack a block are skipped. The checked count must equal the row's faces at the
    // end, so a face that gains or loses a block makes the row fail.
    if (!promises(entry, c.needs)) continue;
    ++checked;
    SCOPED_TRACE(entry.descriptor);
    const fx::FontDescriptor& d = fx::fontDescriptor(f);
    const fx::FontFace face = fx::fontFaceOf(d);
    std::array<std::uint32_t, fx::kMaxLineCodePoints> storage;
    const auto line = fx::titleLine(storage, face, c.typed);
    ASSERT_EQ(CodePoints(line.begin(), line.end()), capitals);

    std::vector<fx::GlyphQuad> quads;
    const float advance = fx::layoutLine(quads, face, line, 0.0f);
    // The pen replays the layout from x = 0, the start passed to layoutLine above.
    float pen = 0.0f;
    std::size_t drawn = 0;
    for (std::size_t i = 0; i < capitals.size(); ++i) {
      const std::uint32_t ch = capitals[i];
      const fx::GlyphRecord* g = scanGlyph(d, ch);
      ASSERT_NE(g, nullptr) << "no glyph for U+" << std::hex << ch;
      // Kerning is added before the glyph is placed. It uses the previous code point and this one,
      // and pairs with a space count too.
      if (i > 0) pen += scanKerning(d, capitals[i - 1], ch);
      // A space moves the pen but yields no quad, so drawn indexes quads apart from i. Each quad's
      // index must still point back to i.
      if (ch != ' ') {
        ASSERT_LT(drawn, quads.size());
        const fx::GlyphQuad& q = quads[drawn++];
        EXPECT_EQ(q.codepoint, ch);
        EXPECT_EQ(q.index, static_cast<int>(i));
        // For "ZA", A's quad starts at Z's advance, plus the (Z, A) kerning, plus A's planeLeft.
        EXPECT_NEAR(q.x0, pen + g->planeLeft, 1e-5f) << "U+" << std::hex << ch;
      }
      pen += g->advance;
    }
    // Every quad is matched, so layoutLine emitted no extra quad.
    EXPECT_EQ(drawn, quads.size());
    EXPECT_NEAR(advance, pen, 1e-5f);
  }
  EXPECT_EQ(checked, c.faces);
}

// The Latin Extended-A block list is shared by the rows that need only that block.
const std::vector<const ScriptBlock*> kLatinExtA = {&fontbake::latinExtendedA()};

// The faces column counts the faces listing the blocks: 8 for Latin Extended-A (Romanian also
// needs the comma-below block), 3 for Cyrillic and 2 for Greek. Greek "μάιος" must come out as
// "ΜΑΪΟΣ".
INSTANTIATE_TEST_SUITE_P(
    Table, TitleLanguage,
    testing::Values(LanguageCase{"Polish", "zażółć gęślą jaźń", "ZAŻÓŁĆ GĘŚLĄ JAŹŃ", kLatinExtA, 8},
                    LanguageCase{"Czech", "příliš žluťoučký kůň úpěl ďábelské ódy",
                                 "PŘÍLIŠ ŽLUŤOUČKÝ KŮŇ ÚPĚL ĎÁBELSKÉ ÓDY", kLatinExtA, 8},
                    LanguageCase{"Hungarian", "árvíztűrő tükörfúrógép", "ÁRVÍZTŰRŐ TÜKÖRFÚRÓGÉP",
                                 kLatinExtA, 8},
                    LanguageCase{"Turkish", "pijamalı hasta yağız şoföre İzmir'de",
                                 "PIJAMALI HASTA YAĞIZ ŞOFÖRE İZMIR'DE", kLatinExtA, 8},
                    LanguageCase{"Romanian",
                                 "știință și țară în București",
                                 "ȘTIINȚĂ ȘI ȚARĂ ÎN BUCUREȘTI",
                                 {&fontbake::latinExtendedA(), &fontbake::romanianCommaBelow()},
                                 8},
                    LanguageCase{"Ukrainian",
                                 "ґава, їжак і єнот у києві",
                                 "ҐАВА, ЇЖАК І ЄНОТ У КИЄВІ",
                                 {&fontbake::cyrillic()},
                                 3},
                    LanguageCase{"Russian",
                                 "съешь же ещё этих мягких булок",
                                 "СЪЕШЬ ЖЕ ЕЩЁ ЭТИХ МЯГКИХ БУЛОК",
                                 {&fontbake::cyrillic()},
                                 3},
                    LanguageCase{"Greek",
                                 "ξεσκεπάζω την ψυχοφθόρα σοφός μάιος",
                                 "ΞΕΣΚΕΠΑΖΩ ΤΗΝ ΨΥΧΟΦΘΟΡΑ ΣΟΦΟΣ ΜΑΪΟΣ",
                                 {&fontbake::greek()},
                                 2}));

// The kerning tables hold pairs between the new letters, not only between the old ones.
TEST(TitleLanguage, NewLettersAreKerned) {
  // A pair of capitals and the face index where kerningBetween must return a negative adjust, that
  // is, where the two letters move closer.
  struct Pair {
    const char* what;
    std::uint32_t left, right;
    int face;
  };
  const Pair pairs[] = {
      {"Ł before Ó", 0x141, 0xD3, 7},  {"Ť before Ą", 0x164, 0x104, 1},
      {"Г before А", 0x413, 0x410, 7}, {"Т before А", 0x422, 0x410, 6},
      {"Α before Υ", 0x391, 0x3A5, 1}, {"Τ before Ά", 0x3A4, 0x386, 7},
      {"Ł before Ť", 0x141, 0x164, 0}, {"Ț before Ă", 0x21A, 0x102, 4},
  };
  // The message names the pair and the face, so a failing row can be found among the eight.
  for (const Pair& p : pairs) {
    EXPECT_LT(fx::kerningBetween(fx::fontFaceOf(fx::fontDescriptor(p.face)), p.left, p.right), 0.0f)
        << p.what << " in " << fx::fontName(p.face);
  }
}

// The three faces are chosen by index, and storage is reused by every call to the lambda. The last
// check cuts 70 typed letters to kMaxLineCodePoints only after they are upper-cased.
TEST(TitleLine, ACapitalTheFaceLacksKeepsTheTypedLetter) {
  std::array<std::uint32_t, fx::kMaxLineCodePoints> storage;
  const fx::FontFace anton = fx::fontFaceOf(fx::fontDescriptor(2));
  const fx::FontFace barlow = fx::fontFaceOf(fx::fontDescriptor(5));
  const fx::FontFace league = fx::fontFaceOf(fx::fontDescriptor(3));
  auto line = [&](const fx::FontFace& face, const char* typed) {
    const auto view = fx::titleLine(storage, face, typed);
    return CodePoints(view.begin(), view.end());
  };
  // Anton has the capital sharp s, so ß becomes U+1E9E. In Barlow, ß has no capital glyph, so it
  // stays U+DF.
  EXPECT_EQ(line(anton, "maß"), (CodePoints{'M', 'A', 0x1E9E}));
  EXPECT_EQ(line(barlow, "maß"), (CodePoints{'M', 'A', 0xDF})) << "Barlow has ß but no ẞ";
  // League Gothic has neither ĉ nor Ĉ: the capital stays and draws as "?".
  EXPECT_EQ(line(league, "ĉu"), (CodePoints{0x108, 'U'}));
  // Cut at the line's length, after upper-casing.
  EXPECT_EQ(line(anton, std::string(70, 'a').c_str()).size(),
            static_cast<std::size_t>(fx::kMaxLineCodePoints));
}

// One row for missingGlyphText: a face index, two lines of typed text and the expected list of
// missing capitals, separated by spaces.
struct MissingCase {
  const char* what;
  int face;
  const char* line1;
  const char* line2;
  const char* missing;
};

void PrintTo(const MissingCase& c, std::ostream* os) {
  *os << c.what;
}

class MissingGlyphs : public testing::TestWithParam<MissingCase> {};

// Missing characters are named upper-cased and once each, in the order they first appear across
// both lines. For "київ" then "вик", the second line adds nothing new, so the result is "К И Ї В".
TEST_P(MissingGlyphs, NamesEachCharacterDrawnAsQuestionMarkOnce) {
  const MissingCase& c = GetParam();
  EXPECT_EQ(fx::missingGlyphText(fx::fontFaceOf(fx::fontDescriptor(c.face)), c.line1, c.line2),
            c.missing);
}

// Rows are named by index because the what texts contain spaces and other characters that gtest
// does not allow in test names.
INSTANTIATE_TEST_SUITE_P(
    Table, MissingGlyphs,
    testing::Values(
        MissingCase{"Cyrillic in a Latin face, both lines, once each", 2, "київ", "вик", "К И Ї В"},
        MissingCase{"Cyrillic and Greek in Inter", 7, "київ", "αθήνα", ""},
        MissingCase{"Greek in Montserrat, which writes Cyrillic only", 6, "київ", "αθήνα",
                    "Α Θ Η Ν"},
        MissingCase{"spaces and no-break spaces are not missing", 2, "A\u00A0B C", " ", ""},
        MissingCase{"ß in a face without ẞ draws as typed", 5, "straße", "", ""},
        MissingCase{"Esperanto's ĉ in League Gothic", 3, "ĉu vi", "ĈU", "Ĉ"},
        MissingCase{"symbols and emoji", 0, "A★", "😀", "★ 😀"},
        MissingCase{"only the drawn part of a line counts", 2,
                    "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAж", "", ""}),
    [](const testing::TestParamInfo<MissingCase>& param) { return std::to_string(param.index); });

// The fixed-size form writes missing code points until the span is full and returns the count.
// "жжяяю" lists Ж (0x416) once and Я (0x42F) once, and Ю is dropped because the list is full.
TEST(MissingGlyphs, StopsWhenTheListIsFull) {
  std::array<std::uint32_t, 2> out{};
  EXPECT_EQ(fx::missingGlyphs(out, fx::fontFaceOf(fx::fontDescriptor(2)), "жжяяю"), 2u);
  EXPECT_EQ(out, (std::array<std::uint32_t, 2>{0x416, 0x42F}));
}

}  // namespace
