// The page fills the font files in on demand: each face's atlas PNG, glyph table and kerning table
// has an empty slot of its exact size in the module (web/cmake/font_slots.cmake), at the address
// the font table's descriptor points to.
#pragma once

#include <cstdint>

namespace plumora::web {

enum FontFileKind : int { kAtlasPng = 0, kGlyphTable = 1, kKerningTable = 2 };

struct FontSlot {
  std::uint8_t* address = nullptr;  // null for an unknown face or kind
  std::uint32_t size = 0;           // bytes; the file's size
};

// The slot of one file of face `font` (font table order).
FontSlot fontSlot(int font, int kind);
// Records that the page copied all three files of the face in.
void markFontSlotsFilled(int font);
// True once markFontSlotsFilled ran for the face.
bool fontSlotsFilled(int font);

}  // namespace plumora::web
