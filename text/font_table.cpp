// The font table: eight constant descriptors over the atlases and tables linked in from
// assets/fonts, one per line of the baker's face list (assets/fonts/faces.inc). Counts are derived
// from the linked byte sizes, so nothing is built at run time.
#include "text/font_table.h"

#include <cstddef>

#define PLUMORA_FONT_SYMBOLS(face)                                   \
  extern "C" const unsigned char plumora_font_##face##_png[];        \
  extern "C" const unsigned char plumora_font_##face##_png_end[];    \
  extern "C" const unsigned char plumora_font_##face##_glyphs[];     \
  extern "C" const unsigned char plumora_font_##face##_glyphs_end[]; \
  extern "C" const unsigned char plumora_font_##face##_kerning[];    \
  extern "C" const unsigned char plumora_font_##face##_kerning_end[];
#define PLUMORA_FACE(face, displayName, width, height, range, ascender, descender, lineHeight, \
                     capHeight)                                                                \
  PLUMORA_FONT_SYMBOLS(face)
#include "assets/fonts/faces.inc"
#undef PLUMORA_FACE
#undef PLUMORA_FONT_SYMBOLS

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

// The descriptors in table order, from the face list the baker writes. The byte sizes of linked
// data are link-time values, not compile-time constants, so the table is built on first use; the
// function-local static makes that one-time initialisation thread-safe and immune to static
// initialisation order.
const FontDescriptor* descriptors() {
  static const FontDescriptor table[] = {
#define PLUMORA_FACE(face, displayName, width, height, range, ascender, descender, lineHeight, \
                     capHeight)                                                                \
  {#face,      PLUMORA_FONT_DATA(face),                                                        \
   width,      height,                                                                         \
   range,      PLUMORA_FONT_TABLES(face),                                                      \
   ascender,   descender,                                                                      \
   lineHeight, capHeight},
#include "assets/fonts/faces.inc"
#undef PLUMORA_FACE
  };
  return table;
}

#undef PLUMORA_FONT_DATA
#undef PLUMORA_FONT_TABLES

constexpr const char* kDisplayNames[] = {
#define PLUMORA_FACE(face, displayName, width, height, range, ascender, descender, lineHeight, \
                     capHeight)                                                                \
  displayName,
#include "assets/fonts/faces.inc"
#undef PLUMORA_FACE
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
