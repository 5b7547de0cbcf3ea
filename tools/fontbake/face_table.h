// The eight faces the baker produces, in font-table order, with the facts measured on their files
// that the baker asserts before it writes anything.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace fontbake {

struct FaceEntry {
  const char* displayName;  // label of the "Font" parameter
  const char* descriptor;   // asset file stem in assets/fonts
  const char* outlineFile;  // relative to the fonts folder: outlines, advances, metrics
  const char* kerningFile;  // relative to the fonts folder: the face kerning pairs come from
  int atlasHeight;          // px; the packed glyphs are padded with zero rows up to it
  int glyphCount;           // records, space included
  int kerningCount;         // pairs with a non-zero adjust
  double ascender, descender, lineHeight, capHeight;            // em, as the font table states them
  std::vector<std::pair<std::uint32_t, std::uint32_t>> extras;  // inclusive code-point ranges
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
  static const std::vector<FaceEntry> entries = {
      {"Archivo Black", "ArchivoBlack", "archivo/900Black/Archivo_900Black.ttf",
       "archivo/600SemiBold/Archivo_600SemiBold.ttf", 1092, 287, 6283, 0.878, -0.21, 1.088, 0.686,
       kArrows},
      {"Inter Black", "InterBlack", "inter/900Black/Inter_900Black.ttf",
       "inter/400Regular/Inter_400Regular.ttf", 1096, 300, 14099, 0.96875, -0.241211, 1.209961,
       0.727539, kInter},
      {"Anton", "Anton", "anton/400Regular/Anton_400Regular.ttf",
       "anton/400Regular/Anton_400Regular.ttf", 976, 293, 428, 1.17627, -0.329102, 1.505371,
       0.859375, kShapes},
      {"League Gothic",
       "LeagueGothic",
       "league-gothic/400Regular/LeagueGothic_400Regular.ttf",
       "league-gothic/400Regular/LeagueGothic_400Regular.ttf",
       652,
       283,
       155,
       0.9675,
       -0.2325,
       1.2,
       0.735,
       {}},
      {"Kanit Black Italic", "KanitBlackItalic", "kanit/900Black_Italic/Kanit_900Black_Italic.ttf",
       "kanit/900Black_Italic/Kanit_900Black_Italic.ttf", 1084, 291, 16141, 1.1, -0.395, 1.495,
       0.644, kKanit},
      {"Barlow Black Italic",
       "BarlowBlackItalic",
       "barlow/900Black_Italic/Barlow_900Black_Italic.ttf",
       "barlow/900Black_Italic/Barlow_900Black_Italic.ttf",
       956,
       283,
       8010,
       1.0,
       -0.2,
       1.2,
       0.7,
       {}},
      {"Montserrat Black Italic", "MontserratBlackItalic",
       "montserrat/900Black_Italic/Montserrat_900Black_Italic.ttf",
       "montserrat/100Thin_Italic/Montserrat_100Thin_Italic.ttf", 1208, 293, 23094, 0.968, -0.251,
       1.219, 0.7, kShapes},
      {"Inter Bold", "InterBold", "inter/700Bold/Inter_700Bold.ttf",
       "inter/400Regular/Inter_400Regular.ttf", 1060, 300, 14099, 0.96875, -0.241211, 1.209961,
       0.727539, kInter},
  };
  return entries;
}

}  // namespace fontbake
