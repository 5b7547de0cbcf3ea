// The coverage-mask pass read back: line ids in alpha, summed coverage in red
// with a one-pixel anti-aliased edge, no seam where glyph boxes overlap, Line 2
// winning where the lines overlap, and the blend state handed back.
#include "text/coverage_mask.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/gl/text_gl_fixture.h"
#include "text/font_atlas.h"
#include "text/glyph_mesh.h"
#include "text/text_layout.h"

namespace {

using text_test::Image;

constexpr int kW = 480;
constexpr int kH = 270;
constexpr std::uint8_t kLine1 = 64;   // 0.25 in RGBA8
constexpr std::uint8_t kLine2 = 191;  // 0.75 in RGBA8

class CoverageMaskTest : public text_test::GlTest {
 protected:
  void SetUp() override {
    GlTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(text_test::buildInkMask(inkMask)) << inkMask.log();
    ASSERT_TRUE(mesh.create());
    ASSERT_TRUE(target.create(kW, kH, GL_RGBA8, GL_LINEAR, GL_CLAMP_TO_EDGE));
  }
  void TearDown() override {
    inkMask.release();
    mesh.release();
    atlas.release();
    target.release();
  }

  fx::TitleInput title(std::string_view line1, std::string_view line2) const {
    fx::TitleInput in;
    in.line1 = line1;
    in.line2 = line2;
    in.positionY = 0.5f;
    in.size = 0.2f;
    in.maskW = kW;
    in.maskH = kH;
    return in;
  }

  // Renders the given vertices (all of the mesh by default) into the cleared
  // mask and reads it.
  Image render(const std::vector<fx::GlyphVertex>* only = nullptr) {
    const std::vector<fx::GlyphVertex> all = mesh.vertices;
    if (only != nullptr) mesh.vertices = *only;
    fx::GlState gl;
    gl.beginFrame(context.framebuffer());
    gl.bindTarget(target);
    const float clear[4] = {0, 0, 0, 0};
    fx::glClearBufferfv(GL_COLOR, 0, clear);
    fx::drawCoverageMask(gl, inkMask, mesh, atlas, kW, kH);
    Image image = text_test::readBack(kW, kH);
    gl.endFrame();
    mesh.vertices = all;
    return image;
  }

  // Vertices of the mesh that belong to one line (by line id) or one quad.
  std::vector<fx::GlyphVertex> lineOnly(float id) const {
    std::vector<fx::GlyphVertex> out;
    for (const fx::GlyphVertex& v : mesh.vertices) {
      if (v.b[0] == id) out.push_back(v);
    }
    return out;
  }
  std::vector<fx::GlyphVertex> quadOnly(int quad) const {
    return {mesh.vertices.begin() + 6 * quad, mesh.vertices.begin() + 6 * quad + 6};
  }

  fx::ShaderProgram inkMask;
  fx::GlyphMesh mesh;
  fx::FontAtlas atlas;
  fx::RenderTarget target;
  fx::TitlePlacement placement;
};

TEST_F(CoverageMaskTest, LineIdsInAlphaAndCoverageWithAOnePixelEdge) {
  ASSERT_EQ(text_test::loadFontAndPlace(title("HIGH RISK", "NO REWARD"), atlas, mesh, placement),
            2);
  const Image mask = render();
  // Line 1 sits above the middle of the gap and Line 2 below it (mask px, y
  // up); round letters overshoot the cap band by a little, anti-aliasing by a
  // pixel.
  const float middle = 0.5f * (placement.lineY[0] + placement.lineY[3]) * kH;
  const float top = placement.lineY[1] * kH + 3, bottom = placement.lineY[2] * kH - 3;
  int full = 0;
  int edge = 0;
  int wide = 0;
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      const std::uint8_t r = mask.r(x, y);
      const std::uint8_t a = mask.a(x, y);
      ASSERT_TRUE(a == 0 || a == kLine1 || a == kLine2) << x << "," << y << " A " << int(a);
      if (a == kLine1) {
        ASSERT_TRUE(y > middle && y < top) << x << "," << y;
      } else if (a == kLine2) {
        ASSERT_TRUE(y < middle && y > bottom) << x << "," << y;
      } else {
        // A marks coverage above 0.002, so a pixel without a line id holds at
        // most R 0.002.
        ASSERT_LE(r, 1) << x << "," << y;
      }
      if (r == 255) ++full;
      if (r < 16 || r > 239) continue;
      // A partly covered pixel lies within two pixels of both a full and an
      // empty one.
      ++edge;
      bool seesFull = false, seesEmpty = false;
      for (int dy = -2; dy <= 2; ++dy) {
        for (int dx = -2; dx <= 2; ++dx) {
          const int u = std::clamp(x + dx, 0, kW - 1), v = std::clamp(y + dy, 0, kH - 1);
          seesFull |= mask.r(u, v) == 255;
          seesEmpty |= mask.r(u, v) == 0;
        }
      }
      EXPECT_TRUE(seesFull) << "blurred edge at " << x << "," << y;
      // Notches narrower than a pixel (where a W's strokes meet) never reach 0;
      // they are rare.
      if (!seesEmpty) ++wide;
    }
  }
  EXPECT_LE(wide, edge / 100) << "edges wider than about a pixel";
  EXPECT_GT(full, 2000) << "the letters are solid inside";
  EXPECT_GT(edge, 200) << "outlines are anti-aliased";
  EXPECT_EQ(mask.r(0, 0), 0);
  EXPECT_EQ(mask.a(kW - 1, kH - 1), 0);
}

TEST_F(CoverageMaskTest, OverlappingGlyphBoxesLeaveNoSeam) {
  fx::TitleInput in = title("HH", "");
  in.tracking = -0.1f;
  ASSERT_EQ(text_test::loadFontAndPlace(in, atlas, mesh, placement), 1);
  ASSERT_EQ(mesh.vertices.size(), 12u);
  const Image both = render();
  const std::vector<fx::GlyphVertex> first = quadOnly(0), second = quadOnly(1);
  const Image a = render(&first);
  const Image b = render(&second);
  const float secondLeft = second[0].posUV[0];
  int underSecondBox = 0;
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      if (a.r(x, y) == 255 && x + 0.5f > secondLeft) ++underSecondBox;
      if (a.r(x, y) == 255 || b.r(x, y) == 255) {
        ASSERT_EQ(both.r(x, y), 255) << "seam at " << x << "," << y;
      }
      ASSERT_GE(both.r(x, y), std::max(a.r(x, y), b.r(x, y)) - 1) << x << "," << y;
    }
  }
  EXPECT_GT(underSecondBox, 20) << "the second box must overlap the first glyph's ink";
}

TEST_F(CoverageMaskTest, WhereTheLinesOverlapLine2Wins) {
  fx::TitleInput in = title("HIGH", "HIGH");
  in.lineGap = -0.1f;
  ASSERT_EQ(text_test::loadFontAndPlace(in, atlas, mesh, placement), 2);
  const Image both = render();
  const std::vector<fx::GlyphVertex> v1 = lineOnly(0.25f), v2 = lineOnly(0.75f);
  const Image l1 = render(&v1);
  const Image l2 = render(&v2);
  int overlap = 0;
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      if (l2.a(x, y) != 0) {
        ASSERT_EQ(both.a(x, y), kLine2) << x << "," << y;
        if (l1.a(x, y) != 0) ++overlap;
      } else {
        ASSERT_EQ(both.a(x, y), l1.a(x, y)) << x << "," << y;
      }
    }
  }
  EXPECT_GT(overlap, 100) << "the lines must actually overlap at Line Gap -0.1";
}

TEST_F(CoverageMaskTest, LeavesBlendingOffWithAddAndOneZero) {
  ASSERT_EQ(text_test::loadFontAndPlace(title("A", "B"), atlas, mesh, placement), 2);
  fx::GlState gl;
  gl.beginFrame(context.framebuffer());
  gl.bindTarget(target);
  fx::drawCoverageMask(gl, inkMask, mesh, atlas, kW, kH);
  GLint blend = -1, eqRgb = 0, eqAlpha = 0, srcRgb = -1, dstRgb = -1, srcAlpha = -1, dstAlpha = -1;
  glGetIntegerv(GL_BLEND, &blend);
  glGetIntegerv(GL_BLEND_EQUATION_RGB, &eqRgb);
  glGetIntegerv(GL_BLEND_EQUATION_ALPHA, &eqAlpha);
  glGetIntegerv(GL_BLEND_SRC_RGB, &srcRgb);
  glGetIntegerv(GL_BLEND_DST_RGB, &dstRgb);
  glGetIntegerv(GL_BLEND_SRC_ALPHA, &srcAlpha);
  glGetIntegerv(GL_BLEND_DST_ALPHA, &dstAlpha);
  EXPECT_EQ(blend, GL_FALSE);
  EXPECT_EQ(eqRgb, GL_FUNC_ADD);
  EXPECT_EQ(eqAlpha, GL_FUNC_ADD);
  EXPECT_EQ(srcRgb, GL_ONE);
  EXPECT_EQ(dstRgb, GL_ZERO);
  EXPECT_EQ(srcAlpha, GL_ONE);
  EXPECT_EQ(dstAlpha, GL_ZERO);
  EXPECT_FALSE(gl.blendOn) << "the pass blends through the tracker and switches it off again";
  EXPECT_EQ(gl.highestUnit, 0) << "the atlas goes through the tracker on unit 0";
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  gl.endFrame();
}

}  // namespace
