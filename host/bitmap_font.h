// BitmapFont: a built-in 5 x 7 pixel ASCII font for captions drawn into RGBA8 images (the contact
// sheet's labels). No font files; characters outside ' '..'~' draw as '?'.
#pragma once

#include <cstdint>
#include <string_view>

namespace fx::host {

class BitmapFont {
 public:
  static constexpr int kColumns = 5;  // glyph width, px at scale 1
  static constexpr int kRows = 7;     // glyph height, px at scale 1
  static constexpr int kAdvance = 6;  // pen advance: the glyph plus one column of space

  // The seven rows of a glyph, top row first; bit 4 (0x10) is the leftmost column.
  static const std::uint8_t* glyph(char c);

  // Width in px of `text` drawn at `scale` (no trailing space column); 0 for an empty text.
  static int textWidth(std::string_view text, int scale);

  // Draws `text` into a width x height RGBA8 image (rows top-down) with its top-left corner at
  // (x, y) px, each font pixel as a scale x scale square of opaque `color`; clipped to the image.
  static void drawText(std::uint8_t* rgba, int width, int height, int x, int y, int scale,
                       std::string_view text, const std::uint8_t color[3]);
};

}  // namespace fx::host
