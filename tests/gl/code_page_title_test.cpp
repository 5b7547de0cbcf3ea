// A title a host sends in the Windows code page is laid out with the same glyphs as the same
// title in UTF-8: no accented letter is dropped.
#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "tests/gl/text_gl_fixture.h"
#include "text/font_atlas.h"
#include "text/glyph_mesh.h"
#include "text/text_layout.h"

namespace {

class CodePageTitleTest : public text_test::GlTest {
 protected:
  void TearDown() override {
    atlas.release();
    mesh.release();
  }

  // The glyph vertices of a one-line title on a 1920 x 1080 mask.
  std::vector<fx::GlyphVertex> placed(std::string_view line1) {
    fx::TitleInput in;
    in.line1 = line1;
    in.maskW = 1920;
    in.maskH = 1080;
    EXPECT_EQ(text_test::loadFontAndPlace(in, atlas, mesh, placement), 1);
    return mesh.vertices;
  }

  fx::FontAtlas atlas;
  fx::GlyphMesh mesh;
  fx::TitlePlacement placement;
};

TEST_F(CodePageTitleTest, AccentedLettersAreDrawnAsFromUtf8) {
  struct Case {
    const char* codePage;
    const char* utf8;
    std::size_t glyphs;
  };
  // "HELLO ÉTÉ" with É as the single byte C9; "déjà" lower case, upper-cased like typed UTF-8.
  const Case cases[] = {{"HELLO \xC9T\xC9", "HELLO \xC3\x89T\xC3\x89", 8},
                        {"d\xE9j\xE0", "D\xC3\x89J\xC3\x80", 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.utf8);
    const std::vector<fx::GlyphVertex> fromCodePage = placed(c.codePage);
    const std::vector<fx::GlyphVertex> fromUtf8 = placed(c.utf8);
    ASSERT_EQ(fromCodePage.size(), 6 * c.glyphs);
    ASSERT_EQ(fromUtf8.size(), fromCodePage.size());
    for (std::size_t v = 0; v < fromUtf8.size(); ++v) {
      for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(fromCodePage[v].posUV[k], fromUtf8[v].posUV[k]) << "vertex " << v;
      }
    }
  }
}

}  // namespace
