#include "text/font_atlas.h"

#include <atomic>
#include <cassert>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "platform/host_log.h"
#include "text/stb_image_decode.h"

namespace fx {

namespace {

// ---- process-wide pixel cache -------------------------------------------------------------------

struct CacheEntry {
  const std::uint8_t* png;  // identity: the embedded PNG's address
  std::shared_ptr<const AtlasPixels> pixels;
};

struct PixelCache {
  // Declared before the entries so that it is destroyed after them.
  std::mutex mutex;
  std::vector<CacheEntry> entries;  // appended, never removed
};

PixelCache& pixelCache() {
  static PixelCache cache;
  return cache;
}

std::atomic<int> decodeCount{0};

// Returns the decoded pixels of a font's PNG, decoding and caching them on first use; null when
// the PNG cannot be decoded (nothing is cached then, so a later call tries again).
std::shared_ptr<const AtlasPixels> cachedPixels(const FontDescriptor& font) {
  PixelCache& cache = pixelCache();
  // Decoding under the lock is deliberate: two instances asking for the same font decode it once.
  std::lock_guard<std::mutex> lock(cache.mutex);
  for (const CacheEntry& entry : cache.entries) {
    if (entry.png == font.png) return entry.pixels;
  }
  auto decoded = std::make_shared<AtlasPixels>();
  if (!decodeAtlasPng(*decoded, font.png, static_cast<std::size_t>(font.pngSize))) return nullptr;
  decodeCount.fetch_add(1, std::memory_order_relaxed);
  cache.entries.push_back(CacheEntry{font.png, decoded});
  return decoded;
}

}  // namespace

// ---- decoding -----------------------------------------------------------------------------------

bool decodeAtlasPng(AtlasPixels& out, const std::uint8_t* png, std::size_t size) {
  int width = 0;
  int height = 0;
  std::uint8_t* image = decodePngRgba8(png, size, width, height);
  if (image == nullptr) return false;
  const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
  out.rgba.resize(rowBytes * static_cast<std::size_t>(height));
  // stb_image gives the top row first; GL and the glyph boxes count rows from the bottom.
  for (int row = 0; row < height; ++row) {
    std::memcpy(out.rgba.data() + static_cast<std::size_t>(row) * rowBytes,
                image + static_cast<std::size_t>(height - 1 - row) * rowBytes, rowBytes);
  }
  freePngImage(image);
  out.width = width;
  out.height = height;
  return true;
}

int atlasDecodeCount() {
  return decodeCount.load(std::memory_order_relaxed);
}

int atlasCacheSize() {
  PixelCache& cache = pixelCache();
  std::lock_guard<std::mutex> lock(cache.mutex);
  return static_cast<int>(cache.entries.size());
}

// ---- FontFace and FontAtlas -------------------------------------------------------------------

FontFace fontFaceOf(const FontDescriptor& font) {
  FontFace face;
  face.width = static_cast<int>(font.atlasWidth);
  face.height = static_cast<int>(font.atlasHeight);
  face.pxRange = font.pxRange;
  face.ascender = font.ascender;
  face.descender = font.descender;
  face.capHeight = font.capHeight;
  face.lineHeight = font.lineHeight;
  face.glyphs = font.glyphs;
  face.glyphCount = static_cast<int>(font.glyphCount);
  face.kerning = font.kerning;
  face.kerningCount = static_cast<int>(font.kerningCount);

  // "?" sits at index 31 in every built-in table; other tables are searched.
  constexpr std::uint32_t kQuestionMark = 63;
  if (face.glyphCount > 31 && face.glyphs[31].codepoint == kQuestionMark) {
    face.fallbackGlyph = &face.glyphs[31];
  } else {
    for (int i = 0; i < face.glyphCount; ++i) {
      if (face.glyphs[i].codepoint == kQuestionMark) {
        face.fallbackGlyph = &face.glyphs[i];
        break;
      }
    }
  }
  return face;
}

bool FontAtlas::load(const FontDescriptor& font) {
  release();
  const std::shared_ptr<const AtlasPixels> pixels = cachedPixels(font);
  char message[256];
  if (!pixels) {
    std::snprintf(message, sizeof message, FX_LOG_PREFIX "font atlas %s could not be decoded",
                  font.name ? font.name : "?");
    reportFailure(message);
    return false;
  }

  // Uploaded outside the cache lock, into the calling instance's own context.
  if (!texture.recreate(pixels->width, pixels->height, GL_RGBA8, GL_LINEAR, GL_CLAMP_TO_EDGE,
                        pixels->rgba.data(), GL_RGBA, GL_UNSIGNED_BYTE, /*mipmaps=*/true)) {
    texture.release();
    std::snprintf(message, sizeof message,
                  FX_LOG_PREFIX "font atlas %s (%dx%d RGBA8 with mipmaps) could not be uploaded",
                  font.name ? font.name : "?", pixels->width, pixels->height);
    reportFailure(message);
    return false;
  }

  face = fontFaceOf(font);
  face.width = pixels->width;
  face.height = pixels->height;
  return true;
}

void FontAtlas::release() {
  texture.release();
}

}  // namespace fx
