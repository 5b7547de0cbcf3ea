// FontAtlas: one built-in font at run time, its MTSDF atlas as a GL texture plus the metrics and
// tables of its descriptor, and the process-wide cache of decoded atlas pixels behind it.
//
// The tables are not copied: the atlas points into the constant font data. It owns only its
// texture, which is deleted in `release` with the owning context current; the destructor does no
// GL work. Decoded pixels are shared by every instance and kept until the process ends, so each
// atlas PNG is decoded at most once per process (under the cache's one mutex).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "gl/gl_api.h"
#include "text/font_table.h"

namespace fx {

class FontAtlas {
 public:
  FontAtlas() = default;
  FontAtlas(const FontAtlas&) = delete;
  FontAtlas& operator=(const FontAtlas&) = delete;
  ~FontAtlas();

  GLuint texture = 0;  // atlas texture; 0 when none (never loaded, released, or a failed load)
  int width = 0;       // atlas px of the decoded image
  int height = 0;
  // The values below stay from the last successful load when the texture goes away.
  float pxRange = 8.0f;     // distance range, atlas px
  float ascender = 0.8f;    // em, y up
  float descender = -0.2f;  // em, negative below the baseline
  float capHeight = 0.7f;   // em
  float lineHeight = 1.2f;  // em
  const GlyphRecord* glyphs = nullptr;
  int glyphCount = 0;
  const KerningPair* kerning = nullptr;
  int kerningCount = 0;
  const GlyphRecord* fallbackGlyph = nullptr;  // the "?" record; null when the table has none

  // Makes this atlas the given font: decodes its PNG unless cached, uploads it with mipmaps and
  // takes the descriptor's metrics and tables. On false there is no texture and the other fields
  // keep their values.
  bool load(const FontDescriptor& font);

  // Deletes the texture if any and zeroes its name; metrics and tables stay. Safe twice.
  void release();
};

// Decoded atlas: RGBA8, rows bottom-up (first row = bottom of the image, GL's v = 0).
struct AtlasPixels {
  std::vector<std::uint8_t> rgba;  // width * height * 4 bytes
  int width = 0;
  int height = 0;
};

// Decodes a PNG held in memory into bottom-up RGBA8 rows. False when it is not a decodable image.
bool decodeAtlasPng(AtlasPixels& out, const std::uint8_t* png, std::size_t size);

// Successful PNG decodes by FontAtlas::load since the process started (tests).
int atlasDecodeCount();
// Entries in the process-wide pixel cache (tests).
int atlasCacheSize();

}  // namespace fx
