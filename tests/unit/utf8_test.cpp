// Title text decoding (UTF-8, else Windows-1252) and the title's upper-casing table.
#include "text/utf8.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace {

using CodePoints = std::vector<std::uint32_t>;

// One decoding row. The bytes are kept in a std::string so a row can hold any byte value, and
// expected is the whole code point sequence.
struct DecodeCase {
  const char* what;
  std::string bytes;
  CodePoints expected;
};

void PrintTo(const DecodeCase& c, std::ostream* os) {
  *os << c.what;
}

class DecodeUtf8 : public testing::TestWithParam<DecodeCase> {};

// The Utf8 and Windows1252 instantiations share this test, and only their suite names differ.
TEST_P(DecodeUtf8, DecodesAsUtf8OrWindows1252) {
  const DecodeCase& c = GetParam();
  CodePoints out{0xDEAD};  // stale contents must be replaced
  // decodeUtf8 must clear out, so the 0xDEAD already in it would make the comparison fail if it
  // were kept.
  fx::decodeUtf8(out, c.bytes);
  EXPECT_EQ(out, c.expected) << c.what;
}

// Well-formed UTF-8 is decoded; everything else is Windows-1252, byte by byte.
INSTANTIATE_TEST_SUITE_P(
    Utf8, DecodeUtf8,
    testing::Values(
        DecodeCase{"empty", "", {}}, DecodeCase{"ascii", "HI 1!", {'H', 'I', ' ', '1', '!'}},
        DecodeCase{"two-byte", "\xC3\xA9", {0xE9}},
        DecodeCase{"three-byte", "\xE2\x82\xAC", {0x20AC}},
        DecodeCase{"four-byte", "\xF0\x9F\x98\x80", {0x1F600}},
        DecodeCase{"four-byte highest lead bits", "\xF4\x8F\xBF\xBF", {0x10FFFF}},
        DecodeCase{"lowest three-byte after E0", "\xE0\xA0\x80", {0x800}},
        DecodeCase{"last before the surrogates", "\xED\x9F\xBF", {0xD7FF}},
        DecodeCase{"lowest four-byte after F0", "\xF0\x90\x80\x80", {0x10000}},
        DecodeCase{"byte-order mark at the start", "\xEF\xBB\xBFHI", {'H', 'I'}},
        DecodeCase{"byte-order mark in the middle", "H\xEF\xBB\xBFI", {'H', 'I'}},
        DecodeCase{"HELLO ETE in UTF-8",
                   "HELLO \xC3\x89T\xC3\x89",
                   {'H', 'E', 'L', 'L', 'O', ' ', 0xC9, 'T', 0xC9}},
        // A buffer cut through the last character of text that is plainly UTF-8.
        DecodeCase{"cut-off tail after a whole sequence", "\xC3\x89T\xE2\x82", {0xC9, 'T'}},
        DecodeCase{"cut-off 4-byte tail after a whole sequence", "\xC3\xA9\xF0\x9F\x98", {0xE9}}));

// These rows are read byte by byte. For "\xE2\x82\x41", 'A' breaks the three-byte sequence, so E2
// stays U+E2, 82 goes through the 80..9F table to U+201A, and 41 is 'A'. A cut-off final sequence
// is dropped only when a whole multi-byte sequence comes before it. After plain ASCII, the whole
// text is read as Windows-1252 instead.
INSTANTIATE_TEST_SUITE_P(
    Windows1252, DecodeUtf8,
    testing::Values(
        DecodeCase{"HELLO ETE from a Windows host",
                   "HELLO \xC9T\xC9",
                   {'H', 'E', 'L', 'L', 'O', ' ', 0xC9, 'T', 0xC9}},
        DecodeCase{
            "accented letter last: not a cut-off sequence", "CAF\xC9", {'C', 'A', 'F', 0xC9}},
        DecodeCase{"lowercase accents", "d\xE9j\xE0", {'d', 0xE9, 'j', 0xE0}},
        DecodeCase{"A0..FF are Latin-1", "\xA0\xDF\xFF", {0xA0, 0xDF, 0xFF}},
        DecodeCase{"80..9F through the code page's table",
                   "\x80\x8A\x8C\x8E\x91\x92\x93\x94\x96\x97\x99\x9A\x9C\x9E\x9F",
                   {0x20AC, 0x160, 0x152, 0x17D, 0x2018, 0x2019, 0x201C, 0x201D, 0x2013, 0x2014,
                    0x2122, 0x161, 0x153, 0x17E, 0x178}},
        DecodeCase{"the five undefined bytes keep their C1 code points",
                   "\x81\x8D\x8F\x90\x9D",
                   {0x81, 0x8D, 0x8F, 0x90, 0x9D}},
        // One broken sequence anywhere makes the whole text Windows-1252, also the
        // parts that would have been UTF-8 on their own.
        DecodeCase{"broken lead", "\xC3\x41", {0xC3, 'A'}},
        DecodeCase{"broken 3-byte lead", "\xE2\x82\x41", {0xE2, 0x201A, 'A'}},
        DecodeCase{"broken 4-byte lead then UTF-8",
                   "\xF0\xC3\xA9"
                   "AB",
                   {0xF0, 0xC3, 0xA9, 'A', 'B'}},
        DecodeCase{"cut-off tail after plain ASCII", "AB\xE2\x82", {'A', 'B', 0xE2, 0x201A}},
        DecodeCase{
            "cut-off 4-byte tail after plain ASCII", "A\xF0\x9F\x98", {'A', 0xF0, 0x178, 0x2DC}},
        DecodeCase{"lone lead at the end", "A\xC3", {'A', 0xC3}},
        DecodeCase{"stray continuations", "\x80H\xBFI\x9F", {0x20AC, 'H', 0xBF, 'I', 0x178}},
        DecodeCase{"F8..FF", "\xF8H\xFCI\xFF", {0xF8, 'H', 0xFC, 'I', 0xFF}},
        DecodeCase{"overlong form", "\xC0\x80", {0xC0, 0x20AC}},
        DecodeCase{"overlong three-byte form", "\xE0\x80\xAF", {0xE0, 0x20AC, 0xAF}},
        DecodeCase{"surrogate", "\xED\xA0\x80", {0xED, 0xA0, 0x20AC}},
        DecodeCase{"above U+10FFFF", "\xF4\x90\x80\x80", {0xF4, 0x90, 0x20AC, 0x20AC}},
        DecodeCase{"F7 lead", "\xF7\xBF\xBF\xBF", {0xF7, 0xBF, 0xBF, 0xBF}},
        DecodeCase{"byte-order mark bytes are letters here",
                   "\xEF\xBB\xBF\xC9T",
                   {0xEF, 0xBB, 0xBF, 0xC9, 'T'}},
        // The one text the rule misreads: Windows-1252 letters that happen to form a UTF-8
        // sequence, then a lead byte at the very end, look like UTF-8 cut through its last letter.
        DecodeCase{"a lead byte last after a UTF-8-looking pair", "\xC3\xA9T\xC9", {0xE9, 'T'}}));

// The span form returns how many code points it wrote. It drops the byte-order mark before
// counting and stops once the span is full, so the D after é is never stored.
TEST(DecodeUtf8Span, StopsWhenFullAndDropsMarksBeforeCounting) {
  std::array<std::uint32_t, 3> out{};
  // The mark does not take a slot; the fourth letter does not fit.
  EXPECT_EQ(fx::decodeUtf8(out,
                           "\xEF\xBB\xBF"
                           "AB\xC3\xA9"
                           "D"),
            3u);
  EXPECT_EQ(out, (std::array<std::uint32_t, 3>{'A', 'B', 0xE9}));
  // An empty span takes nothing and returns 0.
  EXPECT_EQ(fx::decodeUtf8(std::span<std::uint32_t>{}, "ABC"), 0u);
}

// The text is classified as UTF-8 or not before anything is stored. Here C9 is followed by Z,
// which breaks the text, so the stored start is C3 and A9 rather than é.
TEST(DecodeUtf8Span, JudgesTheWholeTextEvenWhenOnlyItsStartFits) {
  std::array<std::uint32_t, 2> out{};
  // The broken byte lies past what fits; the start is still read as Windows-1252.
  EXPECT_EQ(fx::decodeUtf8(out, "\xC3\xA9XYZ\xC9Z"), 2u);
  EXPECT_EQ(out, (std::array<std::uint32_t, 2>{0xC3, 0xA9}));
}

// A closed range of code points and a function that gives the expected capital of each code point
// in it.
struct UpperRange {
  const char* what;
  std::uint32_t first, last;
  // Expected capital of c within [first, last].
  std::uint32_t (*capital)(std::uint32_t c);
};

// The code point is its own capital.
std::uint32_t same(std::uint32_t c) {
  return c;
}
// Example: 0x61 'a' maps to 0x41 'A', and 0x3B1 α maps to 0x391 Α.
std::uint32_t minus20(std::uint32_t c) {
  return c - 0x20;
}
// For ranges where the capital sits at the even code point. Example: 0x105 maps to 0x104, and
// 0x104 stays as it is.
std::uint32_t oddMinusOne(std::uint32_t c) {
  return (c % 2) ? c - 1 : c;
}
// For ranges where the capital sits at the odd code point. Example: 0x13A maps to 0x139, and 0x139
// stays as it is.
std::uint32_t evenMinusOne(std::uint32_t c) {
  return (c % 2) ? c : c - 1;
}

void PrintTo(const UpperRange& r, std::ostream* os) {
  *os << r.what;
}

class UpperCase : public testing::TestWithParam<UpperRange> {};

// The loop includes both first and last, so single-code-point rows such as sharp s are tested too.
TEST_P(UpperCase, EveryCodePointOfTheRange) {
  const UpperRange& r = GetParam();
  for (std::uint32_t c = r.first; c <= r.last; ++c) {
    EXPECT_EQ(fx::upperCase(c), r.capital(c)) << r.what << " U+" << std::hex << c;
  }
}

// Example: 0x451 maps to 0x401. This covers the 0x450..0x45F row, whose capitals lie at
// 0x400..0x40F.
std::uint32_t minus50(std::uint32_t c) {
  return c - 0x50;
}
// A mapping to a fixed capital, for code points whose capital is not a simple offset, such as 0xFF
// to 0x178.
template <std::uint32_t kCapital>
std::uint32_t to(std::uint32_t) {
  return kCapital;
}

// Every code point up to U+2200, range by range; the Greek letters with tonos and dialytika are in
// the word table below.
INSTANTIATE_TEST_SUITE_P(
    Table, UpperCase,
    testing::Values(
        UpperRange{"controls, digits, capitals", 0x00, 0x60, same},
        UpperRange{"a..z", 0x61, 0x7A, minus20}, UpperRange{"{ .. thorn capital", 0x7B, 0xDE, same},
        UpperRange{"sharp s", 0xDF, 0xDF, to<0x1E9E>},
        UpperRange{"a-grave..o-diaeresis", 0xE0, 0xF6, minus20},
        UpperRange{"division sign", 0xF7, 0xF7, same},
        UpperRange{"o-stroke..thorn", 0xF8, 0xFE, minus20},
        UpperRange{"y-diaeresis", 0xFF, 0xFF, to<0x178>},
        UpperRange{"A-macron..i-ogonek", 0x100, 0x12F, oddMinusOne},
        UpperRange{"I-dot", 0x130, 0x130, same}, UpperRange{"dotless i", 0x131, 0x131, to<'I'>},
        UpperRange{"IJ..k-cedilla", 0x132, 0x137, oddMinusOne},
        UpperRange{"kra", 0x138, 0x138, same},
        UpperRange{"L-acute..n-caron", 0x139, 0x148, evenMinusOne},
        UpperRange{"apostrophe n", 0x149, 0x149, same},
        UpperRange{"ENG..y-circumflex", 0x14A, 0x177, oddMinusOne},
        UpperRange{"Y-diaeresis", 0x178, 0x178, same},
        UpperRange{"Z-acute..z-caron", 0x179, 0x17E, evenMinusOne},
        UpperRange{"long s", 0x17F, 0x17F, to<'S'>},
        UpperRange{"Latin Extended-B .. o-horn", 0x180, 0x1A0, same},
        UpperRange{"o-horn", 0x1A1, 0x1A1, to<0x1A0>},
        UpperRange{"between the horns", 0x1A2, 0x1AF, same},
        UpperRange{"u-horn", 0x1B0, 0x1B0, to<0x1AF>},
        UpperRange{"after u-horn .. before S-comma", 0x1B1, 0x217, same},
        UpperRange{"Romanian S-comma, T-comma", 0x218, 0x21B, oddMinusOne},
        UpperRange{"after T-comma .. before Greek", 0x21C, 0x385, same},
        UpperRange{"Greek capitals", 0x391, 0x3A9, same},
        UpperRange{"alpha..rho", 0x3B1, 0x3C1, minus20},
        UpperRange{"final sigma", 0x3C2, 0x3C2, to<0x3A3>},
        UpperRange{"sigma..omega, iota and upsilon with dialytika", 0x3C3, 0x3CB, minus20},
        UpperRange{"after Greek .. before Cyrillic", 0x3CF, 0x3FF, same},
        UpperRange{"Cyrillic capitals", 0x400, 0x42F, same},
        UpperRange{"Cyrillic a..ya", 0x430, 0x44F, minus20},
        UpperRange{"Cyrillic ie-grave..dzhe", 0x450, 0x45F, minus50},
        UpperRange{"historic Cyrillic .. Ghe with upturn", 0x460, 0x490, same},
        UpperRange{"ghe with upturn", 0x491, 0x491, to<0x490>},
        UpperRange{"after ghe .. capital sharp s", 0x492, 0x1E9F, same},
        UpperRange{"Vietnamese", 0x1EA0, 0x1EF9, oddMinusOne},
        UpperRange{"after Vietnamese", 0x1EFA, 0x2200, same}));

// Whole words as typed and as the title shows them (the context rule needs the span form).
struct WordCase {
  // The lower- or mixed-case text as typed.
  const char* what;
  const char* typed;
  // The code points the whole span must become.
  const char* title;
};

void PrintTo(const WordCase& c, std::ostream* os) {
  *os << c.what;
}

class UpperCaseWords : public testing::TestWithParam<WordCase> {};

// Both strings go through the same decoder and the typed one is upper-cased in place. For "μάιος",
// ά before ι gives Α and then Ϊ.
TEST_P(UpperCaseWords, SetsTheTitleCapitals) {
  CodePoints typed, title;
  fx::decodeUtf8(typed, GetParam().typed);
  fx::decodeUtf8(title, GetParam().title);
  fx::upperCase(typed);
  EXPECT_EQ(typed, title);
}

// The rows cover context cases such as final sigma 0x3C2 becoming 0x3A3. They also cover "είναι",
// where the tonos on the second vowel of a pair is dropped and no dialytika is added.
INSTANTIATE_TEST_SUITE_P(
    Table, UpperCaseWords,
    testing::Values(
        WordCase{"Polish", "łódź żółw", "ŁÓDŹ ŻÓŁW"},
        WordCase{"Hungarian double acute", "őrült tűz", "ŐRÜLT TŰZ"},
        WordCase{"Czech", "žluťoučký kůň", "ŽLUŤOUČKÝ KŮŇ"},
        WordCase{"German sharp s as one capital", "straße", "STRAẞE"},
        WordCase{"Turkish dotless and dotted i", "ılık İzmir şiş", "ILIK İZMIR ŞIŞ"},
        WordCase{"Romanian comma below and cedilla", "știință ţară", "ȘTIINȚĂ ŢARĂ"},
        WordCase{"Latvian, Lithuanian, Maltese", "ģērbšanās ąžuolas ħobż",
                 "ĢĒRBŠANĀS ĄŽUOLAS ĦOBŻ"},
        WordCase{"letters without a capital of their own", "ĸ ŉ ſ ÿ", "ĸ ŉ S Ÿ"},
        WordCase{"Greek drops the tonos", "αθήνα ώρα", "ΑΘΗΝΑ ΩΡΑ"},
        WordCase{"Greek final sigma", "σοφός", "ΣΟΦΟΣ"},
        WordCase{"Greek typed capitals lose the tonos too", "Άρης Ήλιος Ώρα", "ΑΡΗΣ ΗΛΙΟΣ ΩΡΑ"},
        WordCase{"Greek tonos before iota: dialytika", "μάιος κέικ ρολόι", "ΜΑΪΟΣ ΚΕΪΚ ΡΟΛΟΪ"},
        WordCase{"Greek tonos before upsilon: dialytika", "άυλος", "ΑΫΛΟΣ"},
        WordCase{"Greek diphthong with the tonos on its second vowel", "είναι εύκολο",
                 "ΕΙΝΑΙ ΕΥΚΟΛΟ"},
        WordCase{"Greek dialytika stays", "προϊόν ΐ ΰ", "ΠΡΟΪΟΝ Ϊ Ϋ"},
        WordCase{"Russian", "съешь ещё", "СЪЕШЬ ЕЩЁ"},
        WordCase{"Ukrainian", "ґанок київ єнот", "ҐАНОК КИЇВ ЄНОТ"},
        WordCase{"Serbian and Macedonian", "ђурђевдан џеп ѓавол ќерка",
                 "ЂУРЂЕВДАН ЏЕП ЃАВОЛ ЌЕРКА"}));

// Code points that are already capitals map to themselves, so a typed 0x141 and 0x1E9E come out
// unchanged next to the converted letters.
TEST(UpperCaseSpan, ConvertsInPlaceAndKeepsTypedCapitals) {
  // "łódź" becomes "ŁÓDŹ"; a typed "Ł" and "ẞ" stay.
  std::vector<std::uint32_t> text{0x142, 0xF3, 'd', 0x17A, 0x141, 0x1E9E};
  fx::upperCase(text);
  EXPECT_EQ(text, (std::vector<std::uint32_t>{0x141, 0xD3, 'D', 0x179, 0x141, 0x1E9E}));
}

// The list needs one, two, two, three and four bytes in turn. The written text is well-formed
// UTF-8, so decoding it again must give the same code points.
TEST(AppendUtf8, WritesEachLengthAndReadsBack) {
  const CodePoints codepoints{'A', 0xDF, 0x416, 0x1E9E, 0x1F600};
  std::string text;
  for (const std::uint32_t c : codepoints) fx::appendUtf8(text, c);
  EXPECT_EQ(text, "Aß\xD0\x96ẞ\xF0\x9F\x98\x80");
  CodePoints back;
  fx::decodeUtf8(back, text);
  EXPECT_EQ(back, codepoints);
}

}  // namespace
