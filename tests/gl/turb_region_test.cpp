// The turbulence pass drawn only over the texels the composite reads: whatever the other texels
// hold, the picture is the one a fully drawn texture gives, for every mapping at which the
// composite reads the ink (the title, ghost, mirror and contour copies, the neon glow source) and
// for each direction program.
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "effect/bounds/turb_region.h"
#include "effect/programs/turb_variants.h"
#include "ink_fields_fixture.h"

namespace plumora::test {
namespace {

class TurbRegionTest : public InkPassFixture {
 protected:
  void SetUp() override {
    InkPassFixture::SetUp();
    if (HasFatalFailure()) return;
    LetterMask m(kW, kH);
    m.paint(0.25f, [](float x, float y) { return x > 16 && x < 44 && y > 24 && y < 40; });
    m.paint(0.75f, [](float x, float y) { return x > 52 && x < 80 && y > 24 && y < 40; });
    uploadFields(m);
  }

  // Fills the whole turbulence texture with value, then draws only rect with `program`.
  void drawRegionOver(float value, const TexelRect& rect, fx::ShaderProgram& program,
                      const TurbUniforms& u) {
    gl.beginFrame(ctx.framebuffer());
    gl.bindTarget(turbulence);
    const float fill[4] = {value, value, value, value};
    fx::glClearBufferfv(GL_COLOR, 0, fill);
    glViewport(rect.x0, rect.y0, rect.x1 - rect.x0, rect.y1 - rect.y0);
    program.use();
    setTurbUniforms(program, u);
    gl.drawFullscreen();
    gl.endFrame();
  }
};

TEST_F(TurbRegionTest, ThePictureIgnoresEveryTexelOutsideTheRegion) {
  fx::ShaderProgram up;
  fx::ShaderProgram down;
  ASSERT_TRUE(up.build(turbVariantSource(fx::shaders::kInkTurbFrag, 0).c_str(), "ink_turb up"));
  ASSERT_TRUE(down.build(turbVariantSource(fx::shaders::kInkTurbFrag, 1).c_str(), "ink_turb down"));
  const struct {
    const char* what;
    int dir;
    std::function<void(MainUniforms&)> look;
  } cases[] = {
      {"rising", 0, [](MainUniforms&) {}},
      {"falling", 1, [](MainUniforms&) {}},
      {"both", 2, [](MainUniforms&) {}},
      {"ghost", 0, [](MainUniforms& u) { u.ghost = 1.0f; }},
      {"mirror", 2,
       [](MainUniforms& u) {
         u.mirror = 1;
         u.mirrorAxis = 0.3f;
       }},
      {"contour copy", 1,
       [](MainUniforms& u) {
         u.contourOn = 1;
         u.contours = 1.0f;
         u.contourAxis = 0.65f;
       }},
      {"neon glow", 0, [](MainUniforms& u) { u.neonGlow = 1; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TurbUniforms tu = defaultTurb(1.5);
    tu.dir = c.dir;
    MainUniforms mu = plainMain(tu, 1.5);
    mu.drops = 1.0f;
    mu.splash = 0.55f;
    const float lineY[4] = {24.0f / kH, 40.0f / kH, 24.0f / kH, 40.0f / kH};
    std::copy(lineY, lineY + 4, mu.lineY);
    c.look(mu);
    const std::vector<uint8_t> expected = composite(tu, mu);

    const TexelRect rect = turbulenceSampledTexels(mu, sizes.turbW, sizes.turbH);
    ASSERT_FALSE(rect.empty());
    fx::ShaderProgram& program = c.dir == 0 ? up : c.dir == 1 ? down : turbProgram;
    for (const float fill : {3.0e4f, -3.0e4f, std::numeric_limits<float>::quiet_NaN()}) {
      SCOPED_TRACE(fill);
      drawRegionOver(fill, rect, program, tu);
      const std::vector<uint8_t> actual = drawComposite(mu);
      ASSERT_EQ(actual.size(), expected.size());
      int differing = 0;
      for (size_t i = 0; i < actual.size(); ++i) differing += actual[i] != expected[i] ? 1 : 0;
      EXPECT_EQ(differing, 0) << "channels that differ from the fully drawn texture's picture";
    }
  }
  up.release();
  down.release();
}

// Rows of a 1080p frame's turbulence texture (972 rows over -0.5..1.75 frame heights): the title
// alone reads the 44 % of rows over the frame; each copy adds its own rows; no ink reads none.
TEST(TurbRegion, RowsFollowTheMappingsOfTheLook) {
  const InkSizes sizes = inkSizes(1920, 1080);
  MainUniforms u;
  u.splash = 0.275f;
  u.pxH = 1.0f / 1080.0f;
  u.aspect = sizes.aspect;
  const auto rows = [&](const MainUniforms& v) {
    const TexelRect r = turbulenceSampledTexels(v, sizes.turbW, sizes.turbH);
    EXPECT_TRUE(r.empty() || (r.x0 == 0 && r.x1 == sizes.turbW)) << "every column is read";
    return r.empty() ? 0 : r.y1 - r.y0;
  };
  const int frame = rows(u);
  // 432 rows over the frame, two bilinear taps and a texel of margin each side.
  EXPECT_NEAR(frame, 432 + 6, 3);

  MainUniforms v = u;
  v.ghost = 0.5f;  // reads 0.36 frame heights lower as well
  EXPECT_NEAR(rows(v), frame + std::lround(0.36 * 432), 3);
  v = u;
  v.mirror = 1;
  v.mirrorAxis = 0.75f;  // reads 0.5..1.5 as well
  EXPECT_NEAR(rows(v), frame + 216, 3);
  v = u;
  v.contourOn = 1;
  v.contours = 0.6f;
  v.contourAxis = 1.2f;  // reads 1.2..1.75 (the span's top) as well
  EXPECT_NEAR(rows(v), std::lround(1.75 * 432) + 3, 3);
  v.contours = 0.0f;  // contour lines switched on but of no strength: not drawn
  EXPECT_EQ(rows(v), frame);

  v = u;
  v.dir = 3;
  EXPECT_EQ(rows(v), 0);
  v = u;
  v.reveal = 0.0f;
  EXPECT_EQ(rows(v), 0);

  // A smaller area of the frame reads fewer rows.
  const FrameArea lowerHalf{0.0f, 0.0f, 1.0f, 0.5f};
  const TexelRect r = turbulenceSampledTexels(u, sizes.turbW, sizes.turbH, lowerHalf);
  EXPECT_NEAR(r.y1 - r.y0, 216 + 6, 3);
}

}  // namespace
}  // namespace plumora::test
