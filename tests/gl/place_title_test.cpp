// placeTitle on the built-in fonts: scale from Size and the 94 % width limit,
// vertical placement and lineY for one and two visible lines, the gap widened
// by accents, the font choice, and the cases that must leave the mesh and the
// placement untouched.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/gl/text_gl_fixture.h"
#include "text/font_atlas.h"
#include "text/glyph_mesh.h"
#include "text/text_layout.h"
#include "text/utf8.h"

namespace {

constexpr float kMarginEm = 7.0f / 64.0f;  // atlas box margin of every built-in font

class PlaceTitleTest : public text_test::GlTest {
 protected:
  void TearDown() override {
    atlas.release();
    mesh.release();
  }

  fx::TitleInput input(std::string_view line1, std::string_view line2) const {
    fx::TitleInput in;
    in.line1 = line1;
    in.line2 = line2;
    in.maskW = 1920;
    in.maskH = 1080;
    return in;
  }

  // Horizontal extent of the vertices with the given line id, mask px.
  std::pair<float, float> spanOf(float lineId) const {
    float lo = 1e9f, hi = -1e9f;
    for (const fx::GlyphVertex& v : mesh.vertices) {
      if (v.b[0] != lineId) continue;
      lo = std::min(lo, v.posUV[0]);
      hi = std::max(hi, v.posUV[0]);
    }
    return {lo, hi};
  }

  fx::FontAtlas atlas;
  fx::GlyphMesh mesh;
  fx::TitlePlacement placement;
};

TEST_F(PlaceTitleTest, SizeIsTheCapHeightAsAFractionOfTheMaskHeight) {
  for (int font = 0; font < 8; ++font) {
    fx::TitleInput in = input("HIGH RISK", "NO REWARD");
    in.font = static_cast<float>(font);
    ASSERT_EQ(text_test::loadFontAndPlace(in, atlas, mesh, placement), 2);
    EXPECT_NEAR((placement.lineY[1] - placement.lineY[0]) * 1080.0f, 140.4f, 1e-3f) << font;
    EXPECT_NEAR((placement.lineY[3] - placement.lineY[2]) * 1080.0f, 140.4f, 1e-3f) << font;
    // The gap is Line Gap plus whatever overshoots the capitals (round letters
    // of some faces), and the block of caps and gap is centred on Position Y.
    std::vector<std::uint32_t> l1, l2;
    fx::decodeUtf8(l1, in.line1);
    fx::decodeUtf8(l2, in.line2);
    fx::InkBox ink1, ink2;
    ASSERT_TRUE(fx::measureInk(ink1, atlas.face, l1, 0.0f));
    ASSERT_TRUE(fx::measureInk(ink2, atlas.face, l2, 0.0f));
    const float s = 140.4f / atlas.face.capHeight;
    const float over = std::max(0.0f, ink2.maxY - 1.03f * atlas.face.capHeight) +
                       std::max(0.0f, -ink1.minY - 0.03f * atlas.face.capHeight);
    EXPECT_LT(over, 0.02f) << font;
    EXPECT_NEAR((placement.lineY[0] - placement.lineY[3]) * 1080.0f, 0.03f * 1080.0f + over * s,
                2e-3f)
        << font;
    EXPECT_NEAR((placement.lineY[1] + placement.lineY[2]) / 2, 0.26f, 1e-6f);
    EXPECT_FLOAT_EQ(placement.blockTop, placement.lineY[1]);
    EXPECT_EQ(mesh.vertices.size(), 6u * 16u) << "16 letters, spaces draw nothing";
  }
}

TEST_F(PlaceTitleTest, WidestLineIsLimitedTo94PercentAndTheOtherShrinksWithIt) {
  const std::string wide(68, 'W');
  fx::TitleInput in = input(wide, "NO");  // cut at 64 code points
  in.size = 0.4f;
  ASSERT_EQ(text_test::loadFontAndPlace(in, atlas, mesh, placement), 2);
  const float s = (placement.lineY[1] - placement.lineY[0]) * 1080.0f / atlas.face.capHeight;
  EXPECT_LT(s * atlas.face.capHeight, 0.4f * 1080.0f);
  EXPECT_NEAR((placement.lineY[3] - placement.lineY[2]) * 1080.0f, s * atlas.face.capHeight, 1e-3f);
  const float sx = in.letterWidth * s;
  const auto [lo, hi] = spanOf(0.25f);
  // The ink box (quads minus their margins) spans 3 % .. 97 % of the width.
  EXPECT_NEAR(lo + kMarginEm * sx, 0.03f * 1920.0f, 0.05f);
  EXPECT_NEAR(hi - kMarginEm * sx, 0.97f * 1920.0f, 0.05f);
  EXPECT_EQ(mesh.vertices.size(), 6u * (64 + 2));
}

TEST_F(PlaceTitleTest, OneVisibleLineTakesTheOnlySlotAndBothPairs) {
  struct Case {
    const char* line1;
    const char* line2;
    float id;
  };
  for (const Case& c : {Case{"HIGH RISK", "", 0.25f}, Case{"", "NO REWARD", 0.75f},
                        Case{"   ", "NO REWARD", 0.75f}}) {
    fx::TitleInput in = input(c.line1, c.line2);
    ASSERT_EQ(text_test::loadFontAndPlace(in, atlas, mesh, placement), 1)
        << c.line1 << "|" << c.line2;
    EXPECT_EQ(placement.lineY[0], placement.lineY[2]);
    EXPECT_EQ(placement.lineY[1], placement.lineY[3]);
    EXPECT_NEAR((placement.lineY[0] + placement.lineY[1]) / 2, in.positionY, 1e-6f);
    EXPECT_FLOAT_EQ(placement.blockTop, placement.lineY[1]);
    ASSERT_FALSE(mesh.vertices.empty());
    for (const fx::GlyphVertex& v : mesh.vertices) ASSERT_EQ(v.b[0], c.id);
    const auto [lo, hi] = spanOf(c.id);
    EXPECT_NEAR((lo + hi) / 2, 0.5f * 1920.0f, 2.0f) << "centred on Position X";
  }
}

TEST_F(PlaceTitleTest, NothingVisibleLeavesMeshAndPlacementAsTheyWere) {
  // Initial placement values survive, and so do those of an earlier placement.
  for (bool earlier : {false, true}) {
    if (earlier) {
      ASSERT_EQ(text_test::loadFontAndPlace(input("AB", "CD"), atlas, mesh, placement), 2);
    }
    mesh.addQuad(1, 2, 3, 4, 0, 0, 1, 1, {}, {});
    const std::vector<fx::GlyphVertex> before = mesh.vertices;
    const fx::TitlePlacement kept = placement;
    for (auto [l1, l2] : {std::pair{"", ""}, std::pair{"  ", "\xC2\xA0 "}}) {
      EXPECT_EQ(text_test::loadFontAndPlace(input(l1, l2), atlas, mesh, placement), 0);
      EXPECT_EQ(mesh.vertices.size(), before.size());
      for (int k = 0; k < 4; ++k) EXPECT_EQ(placement.lineY[k], kept.lineY[k]);
      EXPECT_EQ(placement.blockTop, kept.blockTop);
    }
    if (!earlier) {
      EXPECT_EQ(placement.lineY[1], 1.0f);
      EXPECT_EQ(placement.blockTop, 0.5f);
    }
    mesh.clear();
  }
}

TEST_F(PlaceTitleTest, FontValueRoundsHalfUpAndLoadsOnlyOnChange) {
  struct Case {
    float value;
    int index;
    const fx::FontDescriptor* expected;
  };
  for (const Case& c :
       {Case{2.4f, 2, &fx::fontDescriptor(2)}, Case{2.49f, 2, &fx::defaultFont()},
        Case{2.5f, 3, &fx::fontDescriptor(3)}, Case{7.0f, 7, &fx::fontDescriptor(7)},
        Case{9.0f, 9, &fx::fontDescriptor(0)}}) {
    fx::TitleInput in = input("A", "");
    in.font = c.value;
    ASSERT_EQ(text_test::loadFontAndPlace(in, atlas, mesh, placement), 1) << c.value;
    EXPECT_EQ(placement.loadedFont, c.index) << c.value;
    EXPECT_EQ(atlas.face.glyphs, c.expected->glyphs) << c.value;
  }
  // Same font: the texture is kept, not reloaded.
  const GLuint texture = atlas.texture.name;
  fx::TitleInput in = input("B", "");
  in.font = 9.2f;
  text_test::loadFontAndPlace(in, atlas, mesh, placement);
  EXPECT_EQ(atlas.texture.name, texture);
  // After a GL release the effect sets -1, and the next placement loads again.
  atlas.release();
  placement.loadedFont = -1;
  EXPECT_EQ(text_test::loadFontAndPlace(in, atlas, mesh, placement), 1);
  EXPECT_NE(atlas.texture.name, 0u);
}

TEST_F(PlaceTitleTest, TrackingAndLetterWidthSpaceGlyphsHorizontallyOnly) {
  fx::TitleInput in = input("HH", "");
  in.letterWidth = 0.5f;
  float gap[2] = {};
  float s = 0.0f;
  for (int k = 0; k < 2; ++k) {
    in.tracking = 0.1f * static_cast<float>(k);
    ASSERT_EQ(text_test::loadFontAndPlace(in, atlas, mesh, placement), 1);
    gap[k] = mesh.vertices[6].posUV[0] - mesh.vertices[0].posUV[0];  // second H minus first
    s = (placement.lineY[1] - placement.lineY[0]) * 1080.0f / atlas.face.capHeight;
  }
  EXPECT_NEAR(gap[1] - gap[0], 0.05f * s, 1e-3f);
  // Heights do not stretch: a glyph quad is as tall as its plane box times s.
  const fx::GlyphRecord& h = atlas.face.glyphs['H' - 32];
  EXPECT_NEAR(mesh.vertices[2].posUV[1] - mesh.vertices[0].posUV[1],
              (h.planeTop - h.planeBottom) * s, 1e-3f);
}

TEST_F(PlaceTitleTest, AccentsAboveLine2WidenTheGap) {
  // "ẤN" (U+1EA4) rises above the capitals; Line 1 has no descenders.
  fx::TitleInput in = input("HIGH", "\xE1\xBA\xA4N");
  in.font = 1.0f;
  ASSERT_EQ(text_test::loadFontAndPlace(in, atlas, mesh, placement), 2);
  const float s = (placement.lineY[1] - placement.lineY[0]) * 1080.0f / atlas.face.capHeight;
  std::vector<std::uint32_t> line2;
  fx::decodeUtf8(line2, in.line2);
  fx::InkBox ink;
  ASSERT_TRUE(fx::measureInk(ink, atlas.face, line2, 0.0f));
  const float accent = ink.maxY - 1.03f * atlas.face.capHeight;
  ASSERT_GT(accent, 0.1f);
  EXPECT_NEAR((placement.lineY[0] - placement.lineY[3]) * 1080.0f, 0.03f * 1080.0f + accent * s,
              1e-3f);
}

TEST_F(PlaceTitleTest, CharactersAreUpperCasedAndMissingOnesDrawnAsQuestionMark) {
  // é -> É; Armenian ա (no capital here, no glyph in any face) -> "?"; the index counts every
  // code point.
  fx::TitleInput in = input("\xC3\xA9 \xD5\xA1", "");
  ASSERT_EQ(text_test::loadFontAndPlace(in, atlas, mesh, placement), 1);
  ASSERT_EQ(mesh.vertices.size(), 12u);
  const fx::GlyphRecord* eAcute = fx::findGlyph(atlas.face, 0xC9);
  ASSERT_NE(eAcute, nullptr);
  EXPECT_FLOAT_EQ(mesh.vertices[0].posUV[2],
                  static_cast<float>(eAcute->atlasLeft) / atlas.face.width);
  EXPECT_FLOAT_EQ(mesh.vertices[6].posUV[2],
                  static_cast<float>(atlas.face.fallbackGlyph->atlasLeft) / atlas.face.width);
  EXPECT_EQ(mesh.vertices[0].a[0], 0.0f);
  EXPECT_EQ(mesh.vertices[6].a[0], 2.0f);
}

}  // namespace
