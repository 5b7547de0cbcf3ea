// FontFace and FontAtlas: one built-in font at run time, and the process-wide cache of decoded
// atlas pixels behind it.
//
// FontFace is a view: the metrics of a descriptor and pointers into its constant tables, which are
// never copied or freed, so it may be copied freely and layout reads it without GL. FontAtlas is
// the owner: the atlas texture of one instance's context (deleted in `release` with that context
// current; the destructor does no GL work) beside the face it was made from. Decoded pixels are
// shared by every instance and kept until the process ends, so each atlas PNG is decoded at most
// once per process (under the cache's one mutex).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "gl/texture2d.h"
#include "text/font_table.h"

namespace fx {

struct FontFace {
  int width = 0;  // atlas px of the decoded image
  int height = 0;
  float pxRange = 10.0f;    // distance range, atlas px (10 for every built-in face)
  float ascender = 0.8f;    // em, y up
  float descender = -0.2f;  // em, negative below the baseline
  float capHeight = 0.7f;   // em
  float lineHeight = 1.2f;  // em
  const GlyphRecord* glyphs = nullptr;
  int glyphCount = 0;
  const KerningPair* kerning = nullptr;
  int kerningCount = 0;
  const GlyphRecord* fallbackGlyph = nullptr;  // the "?" record; null when the table has none
};

// Returns the view of a descriptor: its metrics, its tables and its "?" record, with the atlas
// size the descriptor records.
FontFace fontFaceOf(const FontDescriptor& font);

class FontAtlas {
 public:
  Texture2D texture;  // the atlas, mipmapped; empty when none (never loaded, released, failed)
  FontFace face;      // of the last successful load; stays when the texture goes away

  // Makes this atlas the given font: decodes its PNG unless cached, uploads it with mipmaps and
  // takes the descriptor's face. On false there is no texture and the face stays as it was.
  bool load(const FontDescriptor& font);

  // Deletes the texture if any; the face stays. Safe twice.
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
