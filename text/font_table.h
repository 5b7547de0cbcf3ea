// The eight built-in display typefaces: their record formats and the font table.
//
// Each face is an MTSDF atlas PNG (RGB multi-channel signed distance, A true signed distance,
// 64 atlas px per em, distance range 10 atlas px, 7 px box margin, 1024 px wide) plus a glyph table
// and a kerning table, all baked offline by tools/fontbake and linked into the library
// (assets/fonts). Nothing is read from files at run time; all of it is immutable and may be read
// from any thread.
#pragma once

#include <cstdint>

namespace fx {

// One glyph, exactly as stored in assets/fonts/<Name>.glyphs (40 bytes, little-endian).
struct GlyphRecord {
  std::uint32_t codepoint;  // Unicode scalar value
  float advance;            // em
  // The glyph's quad relative to the pen on the baseline, em, y up; 7/64 em beyond the ink.
  float planeLeft, planeBottom, planeRight, planeTop;
  // The same quad in the atlas, pixels from the left and from the bottom edge (y up).
  // An empty box (atlasRight <= atlasLeft) draws nothing: the space is the only such record.
  std::uint32_t atlasLeft, atlasBottom, atlasRight, atlasTop;
};
static_assert(sizeof(GlyphRecord) == 40, "glyph tables are read in place: the layout is fixed");

// One kerning pair, exactly as stored in assets/fonts/<Name>.kerning (12 bytes, little-endian).
// Tables are sorted ascending by (left, right) as unsigned integers, without duplicates.
struct KerningPair {
  std::uint32_t left;   // code point of the first character
  std::uint32_t right;  // code point of the following character
  float adjust;         // em added to the pen between them; negative pulls them together
};
static_assert(sizeof(KerningPair) == 12, "kerning tables are read in place: the layout is fixed");

struct FontDescriptor {
  const char* name;           // identifier without spaces, e.g. "InterBold"
  const std::uint8_t* png;    // the atlas PNG file
  std::uint64_t pngSize;      // bytes
  std::uint32_t atlasWidth;   // px; equals the PNG's width
  std::uint32_t atlasHeight;  // px; equals the PNG's height
  float pxRange;              // distance range in atlas px (10 for every built-in face)
  const GlyphRecord* glyphs;  // the first 95 records are U+0020..U+007E in order
  std::uint64_t glyphCount;
  const KerningPair* kerning;
  std::uint32_t kerningCount;
  float ascender;    // em
  float descender;   // em, negative below the baseline
  float lineHeight;  // em
  float capHeight;   // em; the title is sized by it
};

// Number of built-in faces: 8.
int fontCount();
// Display name of entry `index` ("Inter Bold"); an index outside 0..7 gives entry 0's name.
const char* fontName(int index);
// Descriptor of entry `index`; an index outside 0..7 gives entry 0 (not the default font).
const FontDescriptor& fontDescriptor(int index);
// The fallback face ("Anton", entry 2): the very same record as fontDescriptor(2).
const FontDescriptor& defaultFont();

}  // namespace fx
