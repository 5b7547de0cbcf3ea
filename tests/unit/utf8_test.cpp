// UTF-8 repair rules and the title's upper-casing table.
#include "text/utf8.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace {

using CodePoints = std::vector<std::uint32_t>;

struct DecodeCase {
  const char* what;
  std::string bytes;
  CodePoints expected;
};

void PrintTo(const DecodeCase& c, std::ostream* os) {
  *os << c.what;
}

class DecodeUtf8 : public testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeUtf8, RepairsAsDescribed) {
  const DecodeCase& c = GetParam();
  CodePoints out{0xDEAD};  // stale contents must be replaced
  fx::decodeUtf8(out, c.bytes);
  EXPECT_EQ(out, c.expected) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DecodeUtf8,
    testing::Values(DecodeCase{"empty", "", {}},
                    DecodeCase{"ascii", "HI 1!", {'H', 'I', ' ', '1', '!'}},
                    DecodeCase{"two-byte", "\xC3\xA9", {0xE9}},
                    DecodeCase{"three-byte", "\xE2\x82\xAC", {0x20AC}},
                    DecodeCase{"four-byte", "\xF0\x9F\x98\x80", {0x1F600}},
                    DecodeCase{"four-byte highest lead bits", "\xF4\x8F\xBF\xBF", {0x10FFFF}},
                    DecodeCase{"broken lead dropped, next byte read afresh", "\xC3\x41", {'A'}},
                    DecodeCase{"broken 3-byte lead: continuation then stray",
                               "\xE2\x82\x41",
                               {'A'}},  // E2 dropped, 82 stray, 41 kept
                    DecodeCase{"broken 4-byte lead resumes at a new lead",
                               "\xF0\xC3\xA9"
                               "AB",
                               {0xE9, 'A', 'B'}},
                    DecodeCase{"truncated tail ends decoding", "AB\xE2\x82", {'A', 'B'}},
                    DecodeCase{"truncated 4-byte tail", "A\xF0\x9F\x98", {'A'}},
                    DecodeCase{"lone lead at the end", "A\xC3", {'A'}},
                    DecodeCase{"byte-order mark at the start", "\xEF\xBB\xBFHI", {'H', 'I'}},
                    DecodeCase{"byte-order mark in the middle", "H\xEF\xBB\xBFI", {'H', 'I'}},
                    DecodeCase{"stray continuations dropped", "\x80H\xBFI\x9F", {'H', 'I'}},
                    DecodeCase{"F8..FF dropped", "\xF8H\xFCI\xFF", {'H', 'I'}},
                    DecodeCase{"overlong form passed on", "\xC0\x80", {0x0}},
                    DecodeCase{"surrogate passed on", "\xED\xA0\x80", {0xD800}},
                    DecodeCase{"above U+10FFFF passed on", "\xF7\xBF\xBF\xBF", {0x1FFFFF}}));

TEST(DecodeUtf8Span, StopsWhenFullAndDropsMarksBeforeCounting) {
  std::array<std::uint32_t, 3> out{};
  // The mark does not take a slot; the fourth letter does not fit.
  EXPECT_EQ(fx::decodeUtf8(out,
                           "\xEF\xBB\xBF"
                           "AB\xC3\xA9"
                           "D"),
            3u);
  EXPECT_EQ(out, (std::array<std::uint32_t, 3>{'A', 'B', 0xE9}));
  EXPECT_EQ(fx::decodeUtf8(std::span<std::uint32_t>{}, "ABC"), 0u);
}

struct UpperRange {
  const char* what;
  std::uint32_t first, last;
  // Expected capital of c within [first, last].
  std::uint32_t (*capital)(std::uint32_t c);
};

std::uint32_t same(std::uint32_t c) {
  return c;
}
std::uint32_t minus20(std::uint32_t c) {
  return c - 0x20;
}
std::uint32_t oddMinusOne(std::uint32_t c) {
  return (c % 2) ? c - 1 : c;
}
std::uint32_t evenMinusOne(std::uint32_t c) {
  return (c % 2) ? c : c - 1;
}

void PrintTo(const UpperRange& r, std::ostream* os) {
  *os << r.what;
}

class UpperCase : public testing::TestWithParam<UpperRange> {};

TEST_P(UpperCase, EveryCodePointOfTheRange) {
  const UpperRange& r = GetParam();
  for (std::uint32_t c = r.first; c <= r.last; ++c) {
    EXPECT_EQ(fx::upperCase(c), r.capital(c)) << r.what << " U+" << std::hex << c;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, UpperCase,
    testing::Values(UpperRange{"controls, digits, capitals", 0x00, 0x60, same},
                    UpperRange{"a..z", 0x61, 0x7A, minus20},
                    UpperRange{"{ .. before a-grave, incl. sharp s", 0x7B, 0xDF, same},
                    UpperRange{"a-grave..o-diaeresis", 0xE0, 0xF6, minus20},
                    UpperRange{"division sign", 0xF7, 0xF7, same},
                    UpperRange{"o-stroke..thorn", 0xF8, 0xFE, minus20},
                    UpperRange{"y-diaeresis", 0xFF, 0xFF, same},
                    UpperRange{"A-macron..i-ogonek", 0x100, 0x12F, oddMinusOne},
                    UpperRange{"I-dot", 0x130, 0x130, same},
                    UpperRange{"dotless i", 0x131, 0x131, same},
                    UpperRange{"IJ..k-cedilla", 0x132, 0x137, oddMinusOne},
                    UpperRange{"kra", 0x138, 0x138, same},
                    UpperRange{"L-acute..n-caron", 0x139, 0x148, evenMinusOne},
                    UpperRange{"apostrophe n", 0x149, 0x149, same},
                    UpperRange{"ENG..y-circumflex", 0x14A, 0x177, oddMinusOne},
                    UpperRange{"Y-diaeresis", 0x178, 0x178, same},
                    UpperRange{"Z-acute..z-caron", 0x179, 0x17E, evenMinusOne},
                    UpperRange{"long s .. o-horn", 0x17F, 0x1A0, same},
                    UpperRange{"o-horn", 0x1A1, 0x1A1, [](std::uint32_t) { return 0x1A0u; }},
                    UpperRange{"between the horns", 0x1A2, 0x1AF, same},
                    UpperRange{"u-horn", 0x1B0, 0x1B0, [](std::uint32_t) { return 0x1AFu; }},
                    UpperRange{"after u-horn .. before Vietnamese", 0x1B1, 0x1E9F, same},
                    UpperRange{"Vietnamese", 0x1EA0, 0x1EF9, oddMinusOne},
                    UpperRange{"after Vietnamese", 0x1EFA, 0x2200, same}));

TEST(UpperCaseSpan, ConvertsInPlaceAndKeepsTypedCapitals) {
  // "łódź" becomes "ŁÓDŹ"; a typed "Ł" and "ß" stay.
  std::vector<std::uint32_t> text{0x142, 0xF3, 'd', 0x17A, 0x141, 0xDF};
  fx::upperCase(text);
  EXPECT_EQ(text, (std::vector<std::uint32_t>{0x141, 0xD3, 'D', 0x179, 0x141, 0xDF}));
}

}  // namespace
