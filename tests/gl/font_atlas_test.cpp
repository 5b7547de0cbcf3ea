// FontAtlas loading: the shared pixel cache (decoded once per PNG, also across
// threads; nothing cached on failure), the uploaded texture's sampling state,
// the metrics taken over, and the bottom-up row order of decoded pixels.
#include "text/font_atlas.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "tests/gl/text_gl_fixture.h"

namespace {

using text_test::freshCopyOf;

// The fixture comes from text_test::GlTest, which supplies the current headless context, reached
// below as context.
class FontAtlasTest : public text_test::GlTest {};

// The decode and cache counters are process-wide, so the test reads them first and checks only the
// difference. It relies on freshCopyOf giving a descriptor the cache has no entry for, since it
// expects exactly one new decode and one new entry.
TEST_F(FontAtlasTest, TwoInstancesDecodeOnceAndReleaseThenLoadOnlyUploads) {
  const fx::FontDescriptor anton = freshCopyOf(fx::defaultFont());
  const int decodes = fx::atlasDecodeCount();
  const int entries = fx::atlasCacheSize();

  fx::FontAtlas first;
  fx::FontAtlas second;
  ASSERT_TRUE(first.load(anton));
  ASSERT_TRUE(second.load(anton));
  // Both loads of the same descriptor share one decode and one cache entry, but each load uploads
  // its own texture.
  EXPECT_EQ(fx::atlasDecodeCount(), decodes + 1);
  EXPECT_EQ(fx::atlasCacheSize(), entries + 1);
  EXPECT_NE(first.texture.name, 0u);
  EXPECT_NE(second.texture.name, first.texture.name)
      << "textures are never shared between instances";
  for (const fx::FontAtlas* a : {&first, &second}) {
    EXPECT_EQ(a->face.width, 1024);
    EXPECT_EQ(a->face.height, 1452);
  }

  // release deletes the GL texture and zeroes its name but leaves face untouched, so a released
  // atlas can still measure text. Loading again takes the pixels from the cache without decoding.
  first.release();
  EXPECT_EQ(first.texture.name, 0u);
  EXPECT_EQ(first.face.capHeight, anton.capHeight) << "release keeps the metrics";
  ASSERT_TRUE(first.load(anton));
  EXPECT_NE(first.texture.name, 0u);
  EXPECT_EQ(fx::atlasDecodeCount(), decodes + 1) << "a cached font is uploaded, not decoded";
  first.release();
  // Releasing an atlas that is already released must not fail or touch GL.
  first.release();  // safe twice
  second.release();
}

// Checks every registered font. The glyph and kerning tables are compared as pointers, so load
// must keep the descriptor's own tables. Sizes and counts are converted from the descriptor's
// types to int.
TEST_F(FontAtlasTest, LoadTakesEveryFieldFromTheDescriptor) {
  for (int i = 0; i < fx::fontCount(); ++i) {
    const fx::FontDescriptor& d = fx::fontDescriptor(i);
    fx::FontAtlas atlas;
    ASSERT_TRUE(atlas.load(d)) << d.name;
    EXPECT_EQ(atlas.face.width, static_cast<int>(d.atlasWidth)) << d.name;
    EXPECT_EQ(atlas.face.height, static_cast<int>(d.atlasHeight)) << d.name;
    EXPECT_EQ(atlas.face.pxRange, d.pxRange);
    EXPECT_EQ(atlas.face.ascender, d.ascender);
    EXPECT_EQ(atlas.face.descender, d.descender);
    EXPECT_EQ(atlas.face.capHeight, d.capHeight);
    EXPECT_EQ(atlas.face.lineHeight, d.lineHeight);
    EXPECT_EQ(atlas.face.glyphs, d.glyphs) << "tables are pointed at, not copied";
    EXPECT_EQ(atlas.face.glyphCount, static_cast<int>(d.glyphCount));
    EXPECT_EQ(atlas.face.kerning, d.kerning);
    EXPECT_EQ(atlas.face.kerningCount, static_cast<int>(d.kerningCount));
    // For every font, fallbackGlyph must point into that font's own glyph table at the same fixed
    // index.
    EXPECT_EQ(atlas.face.fallbackGlyph, d.glyphs + 31) << d.name;
    atlas.release();
  }
}

// The active unit is saved before the query and restored after, and the 2D binding is reset to 0,
// so reading the sampling state leaves the context as it found it.
TEST_F(FontAtlasTest, TextureIsMipmappedLinearAndClamped) {
  fx::FontAtlas atlas;
  ASSERT_TRUE(atlas.load(fx::fontDescriptor(7)));
  GLint unit = 0;
  glGetIntegerv(GL_ACTIVE_TEXTURE, &unit);
  fx::glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, atlas.texture.name);
  GLint minFilter = 0, magFilter = 0, wrapS = 0, wrapT = 0;
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &magFilter);
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrapS);
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &wrapT);
  glBindTexture(GL_TEXTURE_2D, 0);
  fx::glActiveTexture(static_cast<GLenum>(unit));
  // A mipmapped min filter means load must build the mip chain. Clamped wrapping stops samples at
  // the atlas border from picking up texels from the opposite side.
  EXPECT_EQ(minFilter, GL_LINEAR_MIPMAP_LINEAR);
  EXPECT_EQ(magFilter, GL_LINEAR);
  EXPECT_EQ(wrapS, GL_CLAMP_TO_EDGE);
  EXPECT_EQ(wrapT, GL_CLAMP_TO_EDGE);
  atlas.release();
}

// The atlas is first loaded successfully. It is then given two bad images: the first half of a
// real PNG's bytes, and a block of repeated bytes. Each bad load must fail without replacing what
// the good load set.
TEST_F(FontAtlasTest, DamagedPngFailsKeepsMetricsAndCachesNothing) {
  const fx::FontDescriptor& inter = fx::fontDescriptor(1);
  const std::vector<std::uint8_t> truncated(inter.png, inter.png + inter.pngSize / 2);
  const std::vector<std::uint8_t> garbage(4096, 0x5A);

  fx::FontAtlas atlas;
  ASSERT_TRUE(atlas.load(inter));
  for (const std::vector<std::uint8_t>* bytes : {&truncated, &garbage}) {
    // Only png and pngSize change, and the other fields come from a different descriptor. If a
    // failed load wrote any metrics, the checks below would no longer match the earlier
    // descriptor's values.
    fx::FontDescriptor damaged = fx::defaultFont();
    damaged.png = bytes->data();
    damaged.pngSize = bytes->size();
    const int entries = fx::atlasCacheSize();
    const int decodes = fx::atlasDecodeCount();
    // Each failed attempt leaves the texture name at 0 and adds neither a cache entry nor a decode
    // count, so the second attempt fails the same way.
    for (int attempt = 0; attempt < 2; ++attempt) {  // a failure is retried, never remembered
      EXPECT_FALSE(atlas.load(damaged));
      EXPECT_EQ(atlas.texture.name, 0u);
    }
    EXPECT_EQ(fx::atlasCacheSize(), entries);
    EXPECT_EQ(fx::atlasDecodeCount(), decodes);
    // The previous font's metrics and tables stay.
    EXPECT_EQ(atlas.face.capHeight, inter.capHeight);
    EXPECT_EQ(atlas.face.glyphs, inter.glyphs);
    EXPECT_EQ(atlas.face.width, 1024);
    EXPECT_EQ(atlas.face.height, static_cast<int>(inter.atlasHeight));
  }
  // A null image pointer with size zero is rejected as well.
  fx::FontDescriptor empty = fx::defaultFont();
  empty.png = nullptr;
  empty.pngSize = 0;
  EXPECT_FALSE(atlas.load(empty));
  atlas.release();
}

// Four threads, each with its own context, load two fresh descriptors. Thread t starts with
// fonts[t % 2], so both fonts are requested at the same time from different threads. The cache
// must still decode each font exactly once, two decodes in all.
TEST_F(FontAtlasTest, ThreadsLoadingAtOnceDecodeEachFontOnce) {
  const fx::FontDescriptor fonts[2] = {freshCopyOf(fx::fontDescriptor(3)),
                                       freshCopyOf(fx::fontDescriptor(5))};
  const int decodes = fx::atlasDecodeCount();
  constexpr int kThreads = 4;
  std::atomic<int> loaded{0};
  std::atomic<int> ready{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      // Every instance has its own context on its own thread, as hosts do.
      fx::host::HeadlessGl own;
      const bool made = own.create(16, 16);
      // Each thread counts itself ready before checking whether its context was made. A thread
      // whose create failed still reaches the barrier, so the others do not spin forever, and all
      // loads start together.
      ready.fetch_add(1);
      while (ready.load() < kThreads) std::this_thread::yield();
      if (!made) return;
      fx::FontAtlas atlas;
      for (int k = 0; k < 2; ++k) {
        // A load counts only if it succeeds and gives the expected atlas width. Two loads on each
        // of four threads gives the expected total of 8.
        if (atlas.load(fonts[(t + k) % 2]) && atlas.face.width == 1024) loaded.fetch_add(1);
      }
      atlas.release();
    });
  }
  for (std::thread& t : threads) t.join();
  // The fixture's context is made current again on this thread before the checks and TearDown.
  ASSERT_TRUE(context.makeCurrent());
  EXPECT_EQ(loaded.load(), 2 * kThreads);
  EXPECT_EQ(fx::atlasDecodeCount(), decodes + 2);
}

// A 2 x 3 RGB PNG (no alpha): top row red, middle row green, bottom row blue;
// the right column is slightly darker (250).
constexpr std::uint8_t kTinyPng[] = {
    0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44,
    0x52, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x03, 0x08, 0x02, 0x00, 0x00, 0x00, 0x36,
    0x88, 0x49, 0xD6, 0x00, 0x00, 0x00, 0x11, 0x49, 0x44, 0x41, 0x54, 0x78, 0xDA, 0x63, 0xF8,
    0xCF, 0xC0, 0xF0, 0x8B, 0x01, 0x08, 0x90, 0x69, 0x00, 0x3E, 0x4F, 0x05, 0xEC, 0xDC, 0x40,
    0xB9, 0xAB, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};

// The PNG stores its top row first, but rgba starts with the image's bottom row, which is the row
// order GL uses for row 0. The RGB input gains an alpha of 255.
TEST(DecodeAtlasPng, FirstRowIsTheBottomOfTheImageInRgba8) {
  fx::AtlasPixels pixels;
  ASSERT_TRUE(fx::decodeAtlasPng(pixels, kTinyPng, sizeof kTinyPng));
  ASSERT_EQ(pixels.width, 2);
  ASSERT_EQ(pixels.height, 3);
  const std::vector<std::uint8_t> expected = {
      0,   0,   255, 255, 0,   0,   250, 255,   // bottom row: blue
      0,   255, 0,   255, 0,   250, 0,   255,   // middle row: green
      255, 0,   0,   255, 250, 0,   0,   255};  // top row: red
  EXPECT_EQ(pixels.rgba, expected);
  fx::AtlasPixels none;
  // Cutting the last 20 bytes must make the decode fail, and so must a null pointer with size
  // zero.
  EXPECT_FALSE(fx::decodeAtlasPng(none, kTinyPng, sizeof kTinyPng - 20));
  EXPECT_FALSE(fx::decodeAtlasPng(none, nullptr, 0));
}

}  // namespace
