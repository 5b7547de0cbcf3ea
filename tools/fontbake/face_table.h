// The eight faces the baker produces, in font-table order, with the facts measured on their files
// that the baker asserts before it writes anything.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace fontbake {

using CodeRanges = std::vector<std::pair<std::uint32_t, std::uint32_t>>;

// A block of letters a face may promise as a whole: the face bakes every code point of it except
// the ones its entry lists as absent from its outline file.
struct ScriptBlock {
  const char* name;   // as the coverage page names it
  CodeRanges ranges;  // inclusive, assigned code points only
};

// Latin Extended-A: Central and Eastern European, Baltic, Turkish, Maltese, Welsh, Esperanto.
inline const ScriptBlock& latinExtendedA() {
  static const ScriptBlock block{"Latin Extended-A", {{0x100, 0x17F}}};
  return block;
}
// Romanian's comma-below letters Ș ș Ț ț (Latin Extended-B).
inline const ScriptBlock& romanianCommaBelow() {
  static const ScriptBlock block{"Romanian comma below", {{0x218, 0x21B}}};
  return block;
}
// The capital sharp s ẞ, which the title's capitals use for ß.
inline const ScriptBlock& capitalSharpS() {
  static const ScriptBlock block{"Capital sharp s", {{0x1E9E, 0x1E9E}}};
  return block;
}
// Basic Cyrillic (Russian, Ukrainian, Belarusian, Bulgarian, Serbian, Macedonian) plus Ґ ґ.
inline const ScriptBlock& cyrillic() {
  static const ScriptBlock block{"Cyrillic", {{0x400, 0x45F}, {0x490, 0x491}}};
  return block;
}
// Modern (monotonic) Greek: the letters with tonos and dialytika, U+0386..U+03CE.
inline const ScriptBlock& greek() {
  static const ScriptBlock block{"Greek",
                                 {{0x386, 0x38A}, {0x38C, 0x38C}, {0x38E, 0x3A1}, {0x3A3, 0x3CE}}};
  return block;
}

// Every block some face may promise, in the order the coverage page lists them.
inline std::vector<const ScriptBlock*> scriptBlocks() {
  return {&latinExtendedA(), &romanianCommaBelow(), &capitalSharpS(), &cyrillic(), &greek()};
}

struct FaceEntry {
  const char* displayName;  // label of the "Font" parameter
  const char* descriptor;   // asset file stem in assets/fonts
  const char* outlineFile;  // relative to the fonts folder: outlines, advances, metrics
  const char* kerningFile;  // relative to the fonts folder: the face kerning pairs come from
  int atlasHeight;          // px; the packed glyphs are padded with zero rows up to it
  int glyphCount;           // records, space included
  int kerningCount;         // pairs with a non-zero adjust
  double ascender, descender, lineHeight, capHeight;  // em, as the font table states them
  CodeRanges extras;                                  // inclusive code-point ranges
  // The blocks the face bakes, and the code points of those blocks its outline file lacks (the
  // baker asserts both: a promised code point the file lacks stops the bake, as does an absent one
  // the file has, or a block the file covers whole that the face does not promise).
  std::vector<const ScriptBlock*> blocks;
  std::vector<std::uint32_t> absent;
};

// Code points every face covers (283), as inclusive ranges.
inline const std::vector<std::pair<std::uint32_t, std::uint32_t>>& commonRanges() {
  static const std::vector<std::pair<std::uint32_t, std::uint32_t>> ranges = {
      {0x20, 0x7E},     {0xA1, 0xA1},     {0xA3, 0xA3},     {0xA5, 0xA5},     {0xA7, 0xA7},
      {0xA9, 0xA9},     {0xAB, 0xAB},     {0xAE, 0xAE},     {0xB0, 0xB0},     {0xB6, 0xB7},
      {0xBB, 0xBB},     {0xBF, 0xFF},     {0x102, 0x103},   {0x110, 0x111},   {0x128, 0x129},
      {0x168, 0x169},   {0x1A0, 0x1A1},   {0x1AF, 0x1B0},   {0x1EA0, 0x1EF9}, {0x2013, 0x2014},
      {0x2018, 0x2019}, {0x201C, 0x201D}, {0x2022, 0x2022}, {0x2026, 0x2026}, {0x20AC, 0x20AC},
      {0x2122, 0x2122}};
  return ranges;
}

inline const std::vector<FaceEntry>& faceTable() {
  using Ranges = std::vector<std::pair<std::uint32_t, std::uint32_t>>;
  static const Ranges kArrows = {{0x2190, 0x2193}};
  static const Ranges kInter = {{0x2190, 0x2193}, {0x25A0, 0x25A1}, {0x25B2, 0x25B2},
                                {0x25BC, 0x25BC}, {0x25C6, 0x25C7}, {0x25CB, 0x25CB},
                                {0x25CF, 0x25CF}, {0x2605, 0x2606}, {0x2661, 0x2661},
                                {0x2665, 0x2665}, {0x2713, 0x2713}};
  static const Ranges kShapes = {
      {0x2190, 0x2193}, {0x25A0, 0x25A1}, {0x25B2, 0x25B2}, {0x25BC, 0x25BC}, {0x25C6, 0x25C7}};
  static const Ranges kKanit = {
      {0x2190, 0x2193}, {0x25A0, 0x25A0}, {0x25B2, 0x25B2}, {0x25BC, 0x25BC}, {0x25C6, 0x25C6}};
  // Latin: Latin-1, Latin Extended-A, Romanian's comma letters and ẞ; Vietnamese is in the
  // common set. Inter and Montserrat add Cyrillic, Inter also Greek.
  static const std::vector<const ScriptBlock*> kLatin = {&latinExtendedA(), &romanianCommaBelow(),
                                                         &capitalSharpS()};
  static const std::vector<const ScriptBlock*> kLatinNoSharpS = {&latinExtendedA(),
                                                                 &romanianCommaBelow()};
  static const std::vector<const ScriptBlock*> kLatinCyrillic = {
      &latinExtendedA(), &romanianCommaBelow(), &capitalSharpS(), &cyrillic()};
  static const std::vector<const ScriptBlock*> kLatinCyrillicGreek = {
      &latinExtendedA(), &romanianCommaBelow(), &capitalSharpS(), &cyrillic(), &greek()};
  static const std::vector<FaceEntry> entries = {
      {"Archivo Black",
       "ArchivoBlack",
       "archivo/900Black/Archivo_900Black.ttf",
       "archivo/600SemiBold/Archivo_600SemiBold.ttf",
       1512,
       412,
       13038,
       0.878,
       -0.21,
       1.088,
       0.686,
       kArrows,
       kLatin,
       {}},
      {"Inter Black",
       "InterBlack",
       "inter/900Black/Inter_900Black.ttf",
       "inter/400Regular/Inter_400Regular.ttf",
       2144,
       592,
       31430,
       0.96875,
       -0.241211,
       1.209961,
       0.727539,
       kInter,
       kLatinCyrillicGreek,
       {0x149}},
      {"Anton",
       "Anton",
       "anton/400Regular/Anton_400Regular.ttf",
       "anton/400Regular/Anton_400Regular.ttf",
       1452,
       418,
       702,
       1.17627,
       -0.329102,
       1.505371,
       0.859375,
       kShapes,
       kLatin,
       {}},
      {"League Gothic",
       "LeagueGothic",
       "league-gothic/400Regular/LeagueGothic_400Regular.ttf",
       "league-gothic/400Regular/LeagueGothic_400Regular.ttf",
       916,
       387,
       159,
       0.9675,
       -0.2325,
       1.2,
       0.735,
       {},
       kLatin,
       // Esperanto's circumflex letters, the breve letters of Latin Extended-A, ĸ, ŀ and ŉ
       {0x108, 0x109, 0x114, 0x115, 0x11C, 0x11D, 0x124, 0x125, 0x12C, 0x12D, 0x134,
        0x135, 0x138, 0x140, 0x149, 0x14E, 0x14F, 0x15C, 0x15D, 0x16C, 0x16D}},
      {"Kanit Black Italic",
       "KanitBlackItalic",
       "kanit/900Black_Italic/Kanit_900Black_Italic.ttf",
       "kanit/900Black_Italic/Kanit_900Black_Italic.ttf",
       1556,
       415,
       35607,
       1.1,
       -0.395,
       1.495,
       0.644,
       kKanit,
       kLatin,
       {0x17F}},
      {"Barlow Black Italic",
       "BarlowBlackItalic",
       "barlow/900Black_Italic/Barlow_900Black_Italic.ttf",
       "barlow/900Black_Italic/Barlow_900Black_Italic.ttf",
       1324,
       398,
       15012,
       1.0,
       -0.2,
       1.2,
       0.7,
       {},
       kLatinNoSharpS,
       // Ĕ ĕ Ĭ Ĳ ĸ Ŀ ŉ Ŏ ſ
       {0x114, 0x115, 0x12C, 0x132, 0x138, 0x13F, 0x149, 0x14E, 0x17F}},
      {"Montserrat Black Italic",
       "MontserratBlackItalic",
       "montserrat/900Black_Italic/Montserrat_900Black_Italic.ttf",
       "montserrat/100Thin_Italic/Montserrat_100Thin_Italic.ttf",
       2124,
       516,
       49353,
       0.968,
       -0.251,
       1.219,
       0.7,
       kShapes,
       kLatinCyrillic,
       {}},
      {"Inter Bold",
       "InterBold",
       "inter/700Bold/Inter_700Bold.ttf",
       "inter/400Regular/Inter_400Regular.ttf",
       2004,
       592,
       31430,
       0.96875,
       -0.241211,
       1.209961,
       0.727539,
       kInter,
       kLatinCyrillicGreek,
       {0x149}},
  };
  return entries;
}

}  // namespace fontbake
