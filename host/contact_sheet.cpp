// ContactSheet: grid geometry, premultiplied compositing and captions.
#include "host/contact_sheet.h"

#include <algorithm>

#include "host/bitmap_font.h"

namespace fx::host {

// Every size is clamped to at least 1, then the caption scale grows by one per 160 px of tile
// width, rounded to nearest. With 4 x 2 tiles of 320 x 180: scale = (320 + 80) / 160 = 2, gap = 8,
// strip = 7 * 2 + 16 = 30, width = 4 * 320 + 5 * 8 = 1320, height = 8 + 2 * (180 + 30) = 428.
ContactSheet::ContactSheet(int columnCount, int rowCount, int tileWidth, int tileHeight)
    : columns(std::max(columnCount, 1)),
      rows(std::max(rowCount, 1)),
      tileW(std::max(tileWidth, 1)),
      tileH(std::max(tileHeight, 1)),
      scale(std::max(1, (tileW + 80) / 160)),
      gap(4 * scale),
      strip(BitmapFont::kRows * scale + 2 * gap),
      widthPx(columns * tileW + (columns + 1) * gap),
      heightPx(gap + rows * (tileH + strip)) {
  // The sheet starts opaque and filled with kBackground, so gaps, caption strips and unfilled
  // slots keep it.
  rgba.resize(static_cast<std::size_t>(widthPx) * static_cast<std::size_t>(heightPx) * 4);
  for (std::size_t i = 0; i < rgba.size(); i += 4) {
    std::copy(kBackground, kBackground + 3, &rgba[i]);
    rgba[i + 3] = 255;
  }
}

int ContactSheet::tileLeft(int slot) const {
  return gap + (slot % columns) * (tileW + gap);
}

int ContactSheet::tileTop(int slot) const {
  return gap + (slot / columns) * (tileH + strip);
}

void ContactSheet::place(int slot, const std::uint8_t* premultipliedRgba,
                         std::string_view caption) {
  // A null tile leaves the slot and its caption strip untouched.
  if (slot < 0 || slot >= columns * rows || premultipliedRgba == nullptr) return;
  const int left = tileLeft(slot);
  const int top = tileTop(slot);
  for (int y = 0; y < tileH; ++y) {
    const std::uint8_t* src = premultipliedRgba + static_cast<std::size_t>(y * tileW) * 4;
    std::uint8_t* dst = &rgba[static_cast<std::size_t>((top + y) * widthPx + left) * 4];
    for (int x = 0; x < tileW; ++x, src += 4, dst += 4) {
      // The background term is rounded to nearest, and min keeps the sum within 255.
      const int keep = 255 - src[3];  // premultiplied "over": src + background * (1 - alpha)
      for (int c = 0; c < 3; ++c) {
        dst[c] =
            static_cast<std::uint8_t>(std::min(255, src[c] + (kBackground[c] * keep + 127) / 255));
      }
    }
  }
  // Captions longer than the tile are cut at the tile's width.
  const int maxChars = (tileW + scale) / (BitmapFont::kAdvance * scale);
  // textWidth drops the trailing space column, so n characters span n * 6 * scale - scale px, and
  // n fits when n <= (tileW + scale) / (6 * scale). At tileW 320 and scale 2 that is 26
  // characters, 310 px wide.
  const std::string_view shown = caption.substr(0, static_cast<std::size_t>(std::max(maxChars, 0)));
  const int textX = left + (tileW - BitmapFont::textWidth(shown, scale)) / 2;
  const int textY = top + tileH + gap;
  BitmapFont::drawText(rgba.data(), widthPx, heightPx, textX, textY, scale, shown, kCaption);
}

}  // namespace fx::host
