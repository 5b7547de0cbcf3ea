// GlState on the headless context: the end-of-frame restore, blend presets and the
// attribute-less full-screen triangle.
#include <vector>

#include "gl/gl_api.h"
#include "gl/gl_state.h"
#include "gl/render_target.h"
#include "gl/shader_program.h"
#include "gl/support/gl_test.h"

namespace fx {
namespace {

using test::GlTest;

using test::getInt;

// The fixture creates GlState's vertex array after GlTest's set-up and deletes it before GlTest's
// tear-down, so every test starts with one.
class GlStateTest : public GlTest {
 protected:
  void SetUp() override {
    GlTest::SetUp();
    ASSERT_TRUE(state.createVertexArray());
  }
  void TearDown() override {
    state.deleteVertexArray();
    GlTest::TearDown();
  }
  GlState state;
};

// The frame changes several kinds of state: textures on units 5, 2 and 1 (unit 2 holding an array
// texture), additive blending, a program and an offscreen target. endFrame must then hand all of
// it back as the host had it.
TEST_F(GlStateTest, EndFrameHandsBackTheHostDefaultState) {
  GLuint textures[2] = {};
  glGenTextures(2, textures);
  fx::glActiveTexture(GL_TEXTURE0 + 2);
  glBindTexture(GL_TEXTURE_2D_ARRAY, textures[1]);
  // Allocates 2 x 2 storage with two layers for the array texture. The data pointer is null, so
  // the contents are left undefined.
  fx::glTexImage3D(GL_TEXTURE_2D_ARRAY, 0, GL_RGBA8, 2, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                   nullptr);
  glBindTexture(GL_TEXTURE_2D_ARRAY, 0);
  RenderTarget offscreen;
  ASSERT_TRUE(offscreen.create(8, 8, GL_RGBA8, GL_LINEAR, GL_CLAMP_TO_EDGE));
  ShaderProgram program;
  ASSERT_TRUE(
      program.build("#version 410 core\nout vec4 fragColor;\n"
                    "void main() { fragColor = vec4(1.0); }\n",
                    "end_frame"));

  state.beginFrame(gl->framebuffer());
  state.bindTexture(5, textures[0]);
  state.bindTexture(2, textures[1], GL_TEXTURE_2D_ARRAY);
  state.bindTexture(1, textures[0]);
  state.blendAdditive();
  program.use();
  state.bindTarget(offscreen);
  state.drawFullscreen();
  // GlState records the highest unit it bound (5) and a bitmask of the units holding array
  // textures (bit 2, value 4). endFrame uses these to know which units to unbind.
  EXPECT_EQ(state.highestUnit, 5);
  EXPECT_EQ(state.arrayUnits, 1u << 2);
  state.endFrame();
  // The frame's owner puts the host viewport back after endFrame.
  glViewport(0, 0, gl->width(), gl->height());

  // An empty description means no checked value differs from the host's default.
  EXPECT_EQ(host::describeHostState(hostState()), "");
  // After endFrame the tracking is reset: -1 for no unit bound and an empty mask.
  EXPECT_EQ(state.highestUnit, -1);
  EXPECT_EQ(state.arrayUnits, 0u);
  EXPECT_FALSE(state.blendOn);

  program.release();
  offscreen.release();
  glDeleteTextures(2, textures);
}

// Each preset runs right after a glBlendEquation(GL_MAX) that bypasses GlState. The checks
// therefore show that each preset sets both blend equations itself rather than relying on the
// current ones.
TEST_F(GlStateTest, BlendPresetsSetFactorsAndDisableOnlyUndoesThem) {
  struct Case {
    const char* name;
    void (GlState::*preset)();
    GLint srcRgb, dstRgb, srcAlpha, dstAlpha;
    // Alpha defaults to adding; only the sum-colour, max-alpha preset overrides it with GL_MAX.
    GLint equationAlpha = GL_FUNC_ADD;
  };
  const Case cases[] = {
      {"premultiplied over", &GlState::blendPremultipliedOver, GL_ONE, GL_ONE_MINUS_SRC_ALPHA,
       GL_ONE, GL_ONE_MINUS_SRC_ALPHA},
      {"additive", &GlState::blendAdditive, GL_ONE, GL_ONE, GL_ZERO, GL_ONE},
      {"straight over", &GlState::blendStraightOver, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE,
       GL_ONE_MINUS_SRC_ALPHA},
      {"sum colour, max alpha", &GlState::blendSumColorMaxAlpha, GL_ONE, GL_ONE, GL_ONE, GL_ONE,
       GL_MAX},
  };
  for (const Case& c : cases) {
    state.beginFrame(gl->framebuffer());
    fx::glBlendEquation(GL_MAX);
    (state.*c.preset)();
    EXPECT_TRUE(state.blendOn) << c.name;
    EXPECT_EQ(getInt(GL_BLEND_EQUATION_RGB), GL_FUNC_ADD) << c.name;
    EXPECT_EQ(getInt(GL_BLEND_EQUATION_ALPHA), c.equationAlpha) << c.name;
    EXPECT_EQ(getInt(GL_BLEND_SRC_RGB), c.srcRgb) << c.name;
    EXPECT_EQ(getInt(GL_BLEND_DST_RGB), c.dstRgb) << c.name;
    EXPECT_EQ(getInt(GL_BLEND_SRC_ALPHA), c.srcAlpha) << c.name;
    EXPECT_EQ(getInt(GL_BLEND_DST_ALPHA), c.dstAlpha) << c.name;
    // disableBlend turns blending off and also resets the equation and factors to GL's defaults:
    // add, ONE for the source and ZERO for the destination.
    state.disableBlend();
    EXPECT_FALSE(state.blendOn) << c.name;
    GLint enabled = 1;
    glGetIntegerv(GL_BLEND, &enabled);
    EXPECT_EQ(enabled, 0) << c.name;
    EXPECT_EQ(getInt(GL_BLEND_EQUATION_ALPHA), GL_FUNC_ADD) << c.name;
    EXPECT_EQ(getInt(GL_BLEND_SRC_RGB), GL_ONE) << c.name;
    EXPECT_EQ(getInt(GL_BLEND_DST_ALPHA), GL_ZERO) << c.name;
    state.endFrame();
  }
  EXPECT_EQ(host::describeHostState(hostState()), "");
}

// The default vertex shader's one triangle must cover every pixel, with vUV at the pixel centres
// running 0..1 left to right and bottom to top.
TEST_F(GlStateTest, FullscreenTriangleCoversTheViewportWithVuv) {
  // An odd 7 x 5 float target with nearest filtering lets the exact vUV at each pixel centre be
  // read back. For example, column x = 3 must hold (3 + 0.5) / 7 = 0.5.
  constexpr int kW = 7;
  constexpr int kH = 5;
  RenderTarget target;
  ASSERT_TRUE(target.create(kW, kH, GL_RGBA32F, GL_NEAREST, GL_CLAMP_TO_EDGE));
  ShaderProgram program;
  ASSERT_TRUE(
      program.build("#version 410 core\nin vec2 vUV;\nout vec4 fragColor;\n"
                    "void main() { fragColor = vec4(vUV, 1.0, 1.0); }\n",
                    "fullscreen_uv"));
  state.beginFrame(gl->framebuffer());
  state.bindTarget(target);
  program.use();
  state.drawFullscreen();
  state.endFrame();
  glViewport(0, 0, gl->width(), gl->height());

  std::vector<float> rgba(kW * kH * 4);
  ASSERT_TRUE(test::readFramebufferFloats(target.framebuffer, kW, kH, rgba.data()));
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      const float* p = &rgba[(y * kW + x) * 4];
      // The shader writes alpha 1; any other value marks a pixel the triangle did not cover.
      ASSERT_EQ(p[3], 1.0f) << "pixel " << x << "," << y << " not covered";
      EXPECT_NEAR(p[0], (x + 0.5f) / kW, 1e-4f);
      EXPECT_NEAR(p[1], (y + 0.5f) / kH, 1e-4f);
    }
  }
  EXPECT_EQ(host::describeHostState(hostState()), "");
  program.release();
  target.release();
}

// A second createVertexArray keeps the existing name, and a second delete leaves it at 0. The
// final create gives TearDown an array to delete.
TEST_F(GlStateTest, VertexArrayIsCreatedOnceAndDeletedSafelyTwice) {
  const GLuint first = state.vertexArray;
  EXPECT_TRUE(state.createVertexArray());
  EXPECT_EQ(state.vertexArray, first);
  state.deleteVertexArray();
  state.deleteVertexArray();
  EXPECT_EQ(state.vertexArray, 0u);
  EXPECT_TRUE(state.createVertexArray());
}

}  // namespace
}  // namespace fx
