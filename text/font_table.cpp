// The font table: eight constant descriptors over the atlases and tables linked in from
// assets/fonts. Counts are derived from the linked byte sizes, so nothing is built at run time.
#include "text/font_table.h"

#include <cstddef>

#define PLUMORA_FONT_SYMBOLS(face)                                   \
  extern "C" const unsigned char plumora_font_##face##_png[];        \
  extern "C" const unsigned char plumora_font_##face##_png_end[];    \
  extern "C" const unsigned char plumora_font_##face##_glyphs[];     \
  extern "C" const unsigned char plumora_font_##face##_glyphs_end[]; \
  extern "C" const unsigned char plumora_font_##face##_kerning[];    \
  extern "C" const unsigned char plumora_font_##face##_kerning_end[];

PLUMORA_FONT_SYMBOLS(ArchivoBlack)
PLUMORA_FONT_SYMBOLS(InterBlack)
PLUMORA_FONT_SYMBOLS(Anton)
PLUMORA_FONT_SYMBOLS(LeagueGothic)
PLUMORA_FONT_SYMBOLS(KanitBlackItalic)
PLUMORA_FONT_SYMBOLS(BarlowBlackItalic)
PLUMORA_FONT_SYMBOLS(MontserratBlackItalic)
PLUMORA_FONT_SYMBOLS(InterBold)

namespace fx {
namespace {

// Fills the data fields of one descriptor from its linked files. The tables are 16-byte aligned
// (see cmake/embed.cmake), so the records are read in place.
#define PLUMORA_FONT_DATA(face) \
  plumora_font_##face##_png,    \
      static_cast<std::uint64_t>(plumora_font_##face##_png_end - plumora_font_##face##_png)

#define PLUMORA_FONT_TABLES(face)                                                             \
  reinterpret_cast<const GlyphRecord*>(plumora_font_##face##_glyphs),                         \
      static_cast<std::uint64_t>(plumora_font_##face##_glyphs_end -                           \
                                 plumora_font_##face##_glyphs) /                              \
          sizeof(GlyphRecord),                                                                \
      reinterpret_cast<const KerningPair*>(plumora_font_##face##_kerning),                    \
      static_cast<std::uint32_t>(static_cast<std::size_t>(plumora_font_##face##_kerning_end - \
                                                          plumora_font_##face##_kerning) /    \
                                 sizeof(KerningPair))

// The eight descriptors in table order. The byte sizes of linked data are link-time values, not
// compile-time constants, so the table is built on first use; the function-local static makes that
// one-time initialisation thread-safe and immune to static initialisation order. Metrics in em,
// distance range 10 atlas px, atlas 1024 px wide.
const FontDescriptor* descriptors() {
  static const FontDescriptor table[] = {
      {"ArchivoBlack", PLUMORA_FONT_DATA(ArchivoBlack), 1024, 1092, 10.0f,
       PLUMORA_FONT_TABLES(ArchivoBlack), 0.878f, -0.21f, 1.088f, 0.686f},
      {"InterBlack", PLUMORA_FONT_DATA(InterBlack), 1024, 1096, 10.0f,
       PLUMORA_FONT_TABLES(InterBlack), 0.96875f, -0.241211f, 1.209961f, 0.727539f},
      {"Anton", PLUMORA_FONT_DATA(Anton), 1024, 976, 10.0f, PLUMORA_FONT_TABLES(Anton), 1.17627f,
       -0.329102f, 1.505371f, 0.859375f},
      {"LeagueGothic", PLUMORA_FONT_DATA(LeagueGothic), 1024, 652, 10.0f,
       PLUMORA_FONT_TABLES(LeagueGothic), 0.9675f, -0.2325f, 1.2f, 0.735f},
      {"KanitBlackItalic", PLUMORA_FONT_DATA(KanitBlackItalic), 1024, 1084, 10.0f,
       PLUMORA_FONT_TABLES(KanitBlackItalic), 1.1f, -0.395f, 1.495f, 0.644f},
      {"BarlowBlackItalic", PLUMORA_FONT_DATA(BarlowBlackItalic), 1024, 956, 10.0f,
       PLUMORA_FONT_TABLES(BarlowBlackItalic), 1.0f, -0.2f, 1.2f, 0.7f},
      {"MontserratBlackItalic", PLUMORA_FONT_DATA(MontserratBlackItalic), 1024, 1208, 10.0f,
       PLUMORA_FONT_TABLES(MontserratBlackItalic), 0.968f, -0.251f, 1.219f, 0.7f},
      {"InterBold", PLUMORA_FONT_DATA(InterBold), 1024, 1060, 10.0f, PLUMORA_FONT_TABLES(InterBold),
       0.96875f, -0.241211f, 1.209961f, 0.727539f},
  };
  return table;
}

#undef PLUMORA_FONT_DATA
#undef PLUMORA_FONT_TABLES

constexpr const char* kDisplayNames[] = {
    "Archivo Black",           "Inter Black",        "Anton",
    "League Gothic",           "Kanit Black Italic", "Barlow Black Italic",
    "Montserrat Black Italic", "Inter Bold",
};
constexpr int kFontCount = static_cast<int>(sizeof(kDisplayNames) / sizeof(kDisplayNames[0]));
static_assert(kFontCount == 8, "the Font parameter's labels follow this table");
constexpr int kDefaultIndex = 2;  // "Anton"

// Maps an index outside the table to entry 0.
int clampIndex(int index) {
  return (index >= 0 && index < kFontCount) ? index : 0;
}

}  // namespace

int fontCount() {
  return kFontCount;
}

const char* fontName(int index) {
  return kDisplayNames[clampIndex(index)];
}

const FontDescriptor& fontDescriptor(int index) {
  return descriptors()[clampIndex(index)];
}

// The same object as fontDescriptor(2), so a fallback load and a load of entry 2 are one asset.
const FontDescriptor& defaultFont() {
  return descriptors()[kDefaultIndex];
}

}  // namespace fx
