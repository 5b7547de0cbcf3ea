/*
 * Lists the code points of the title lines that the face cannot draw, in the capitals that
 * titleLine produces for layout. missingGlyphs collects each line's distinct misses, and
 * missingGlyphText merges both lines' lists into one space-separated UTF-8 text.
 */
#include "text/missing_glyphs.h"

#include <algorithm>
#include <array>

#include "text/font_atlas.h"
#include "text/text_layout.h"
#include "text/utf8.h"

namespace fx {

std::size_t missingGlyphs(std::span<std::uint32_t> out, const FontFace& font,
                          std::string_view utf8Line) {
  std::array<std::uint32_t, kMaxLineCodePoints> storage;
  std::size_t count = 0;
  for (const std::uint32_t c : titleLine(storage, font, utf8Line)) {
    // Spaces and no-break spaces are skipped because the layout draws both with the space glyph.
    if (c == 0x20 || c == 0xA0 || findGlyph(font, c) != nullptr) continue;
    const auto listed = out.first(count);
    if (std::find(listed.begin(), listed.end(), c) != listed.end()) continue;
    // The full check follows the duplicate check, so a full `out` ends the scan only at a new
    // character.
    if (count == out.size()) break;
    out[count++] = c;
  }
  return count;
}

std::string missingGlyphText(const FontFace& font, std::string_view line1, std::string_view line2) {
  // Each line yields at most kMaxLineCodePoints distinct misses, so twice that holds both lines'
  // merged misses.
  std::array<std::uint32_t, 2 * kMaxLineCodePoints> missing;
  std::size_t count = missingGlyphs(missing, font, line1);
  std::array<std::uint32_t, kMaxLineCodePoints> second;
  for (const std::uint32_t c : std::span(second).first(missingGlyphs(second, font, line2))) {
    const auto listed = std::span(missing).first(count);
    if (std::find(listed.begin(), listed.end(), c) == listed.end()) missing[count++] = c;
  }
  std::string text;
  for (std::size_t i = 0; i < count; ++i) {
    if (i > 0) text += ' ';
    appendUtf8(text, missing[i]);
  }
  return text;
}

}  // namespace fx
