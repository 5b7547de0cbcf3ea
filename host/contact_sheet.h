// ContactSheet: frames laid out in a grid on one opaque RGBA8 picture, each with a caption in the
// built-in bitmap font under it. Used for the sheet of the eight styles.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace fx::host {

class ContactSheet {
 public:
  // A columns x rows grid of tileWidth x tileHeight px tiles. The gap and caption strip scale with
  // the tile width, so a sheet of small tiles stays legible.
  ContactSheet(int columnCount, int rowCount, int tileWidth, int tileHeight);

  // Composites a tile's premultiplied RGBA8 pixels (rows top-down, tileWidth x tileHeight) over
  // the sheet's background into slot `slot` (row-major) and writes `caption` centred under it.
  // Slots outside the grid are ignored.
  void place(int slot, const std::uint8_t* premultipliedRgba, std::string_view caption);

  int width() const { return widthPx; }
  int height() const { return heightPx; }
  int captionScale() const { return scale; }
  // Top-left corner of a slot's tile in px (y down, as in the image).
  int tileLeft(int slot) const;
  int tileTop(int slot) const;
  const std::vector<std::uint8_t>& pixels() const { return rgba; }

  static constexpr std::uint8_t kBackground[3] = {24, 24, 26};
  static constexpr std::uint8_t kCaption[3] = {230, 230, 225};

 private:
  int columns, rows, tileW, tileH;
  int scale;  // caption font scale, px per font pixel
  int gap;    // px around and between tiles
  int strip;  // caption strip height under a tile, px
  int widthPx, heightPx;
  std::vector<std::uint8_t> rgba;
};

}  // namespace fx::host
