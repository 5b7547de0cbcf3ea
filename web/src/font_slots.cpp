/*
 * Gives the page the address and byte size of each face's three font files, taken from the font
 * table's descriptors, and keeps a per-face flag recording that the page copied them in. Any
 * unknown face or kind gets a null, zero-size slot.
 */
#include "web/src/font_slots.h"

#include "text/font_table.h"

namespace plumora::web {
namespace {

constexpr int kMaxFonts = 8;
// Flags are set only by markFontSlotsFilled; nothing clears them.
bool filled[kMaxFonts] = {};

bool knownFont(int font) {
  // Both bounds matter, because filled has only kMaxFonts entries.
  return font >= 0 && font < fx::fontCount() && font < kMaxFonts;
}

// The slots are zero-filled writable data; the descriptors only view them as const.
std::uint8_t* writable(const void* address) {
  return const_cast<std::uint8_t*>(static_cast<const std::uint8_t*>(address));
}

}  // namespace

FontSlot fontSlot(int font, int kind) {
  if (!knownFont(font)) return {};
  const fx::FontDescriptor& face = fx::fontDescriptor(font);
  switch (kind) {
    case kAtlasPng:
      return {writable(face.png), static_cast<std::uint32_t>(face.pngSize)};
    case kGlyphTable:
      return {writable(face.glyphs),
              static_cast<std::uint32_t>(face.glyphCount * sizeof(fx::GlyphRecord))};
    case kKerningTable:
      return {writable(face.kerning),
              static_cast<std::uint32_t>(face.kerningCount * sizeof(fx::KerningPair))};
    default:
      return {};
  }
}

void markFontSlotsFilled(int font) {
  if (knownFont(font)) filled[font] = true;
}

bool fontSlotsFilled(int font) {
  return knownFont(font) && filled[font];
}

}  // namespace plumora::web
