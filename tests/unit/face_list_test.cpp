// The library's font table comes from the face list the baker writes (assets/fonts/faces.inc): it
// must hold exactly the baker's face table, so a hand edit of the list or a table changed without
// a rebake fails here.
#include <gtest/gtest.h>

#include "text/font_table.h"
#include "tools/fontbake/face_table.h"

namespace {

TEST(FaceList, TheLibraryTableIsTheBakersFaceTable) {
  const std::vector<fontbake::FaceEntry>& faces = fontbake::faceTable();
  ASSERT_EQ(static_cast<int>(faces.size()), fx::fontCount());
  for (int i = 0; i < fx::fontCount(); ++i) {
    const fontbake::FaceEntry& face = faces[static_cast<std::size_t>(i)];
    const fx::FontDescriptor& d = fx::fontDescriptor(i);
    SCOPED_TRACE(face.descriptor);
    EXPECT_STREQ(fx::fontName(i), face.displayName);
    EXPECT_STREQ(d.name, face.descriptor);
    EXPECT_EQ(d.atlasWidth, 1024u);
    EXPECT_EQ(d.atlasHeight, static_cast<std::uint32_t>(face.atlasHeight));
    EXPECT_EQ(d.pxRange, 10.0f);
    EXPECT_EQ(d.ascender, static_cast<float>(face.ascender));
    EXPECT_EQ(d.descender, static_cast<float>(face.descender));
    EXPECT_EQ(d.lineHeight, static_cast<float>(face.lineHeight));
    EXPECT_EQ(d.capHeight, static_cast<float>(face.capHeight));
    EXPECT_EQ(d.glyphCount, static_cast<std::uint64_t>(face.glyphCount));
    EXPECT_EQ(d.kerningCount, static_cast<std::uint32_t>(face.kerningCount));
  }
}

}  // namespace
