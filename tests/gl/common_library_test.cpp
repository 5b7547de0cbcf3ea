// Numeric checks of the common and simplex-noise GLSL libraries: each check runs a tiny pass into
// an RGBA32F target and compares the read-back with a table, with a tolerance.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "gl/gl_api.h"
#include "gl/gl_state.h"
#include "gl/render_target.h"
#include "gl/shader_program.h"
#include "gl/support/gl_test.h"

namespace fx {
namespace {

using test::GlTest;

class GlslLibraryTest : public GlTest {
 protected:
  // Runs body (GLSL statements writing fragColor; `cell` is the pixel's integer coordinate, y up)
  // over a width x height target after the given include line; returns RGBA floats, rows bottom-up.
  std::vector<float> evaluate(const std::string& body, int width, int height,
                              const char* include = "//#include common") {
    // The include line sits directly after the version line, so the library is included ahead of
    // main, and `cell` is floor(gl_FragCoord.xy); pixel (3, 5) therefore sees cell = (3, 5).
    const std::string source = std::string("#version 410 core\n") + include +
                               "\nin vec2 vUV;\nout vec4 fragColor;\nvoid main() {\n"
                               "  vec2 cell = floor(gl_FragCoord.xy);\n  " +
                               body + "\n}\n";
    // Prefilled with NaN, so if the build, the vertex array or the target fails, every later
    // comparison on the result fails instead of passing on zeros.
    std::vector<float> rgba(static_cast<std::size_t>(width * height * 4), NAN);
    RenderTarget target;
    ShaderProgram program;
    GlState state;
    EXPECT_TRUE(program.build(source.c_str(), "library_probe")) << body;
    // The pass is drawn only when the program linked, the vertex array exists and the float target
    // was created; otherwise the NaN buffer is returned.
    if (program.program() != 0 && state.createVertexArray() &&
        target.create(width, height, GL_RGBA32F, GL_NEAREST, GL_CLAMP_TO_EDGE)) {
      state.beginFrame(gl->framebuffer());
      state.bindTarget(target);
      program.use();
      state.drawFullscreen();
      state.endFrame();
      // After the small target's pass, the viewport is reset to the test framebuffer's full size.
      glViewport(0, 0, gl->width(), gl->height());
      EXPECT_TRUE(test::readFramebufferFloats(target.framebuffer, width, height, rgba.data()));
    }
    // Everything is released on each call, so every evaluate compiles and draws independently of
    // the one before.
    target.release();
    program.release();
    state.deleteVertexArray();
    return rgba;
  }
};

TEST_F(GlslLibraryTest, HashesStayInUnitRangeForAnyInputAndSpreadOverIt) {
  const char* const bodies[] = {
      "fragColor = vec4(hash11(p.x + p.y * 32.0), hash12(p), hash22(p));",
      "fragColor = vec4(hash32(p), hash13(vec3(p, p.x - 2.0 * p.y)));",
  };
  // Negative, fractional and large coordinates all occur in real passes.
  const char* const scales[] = {"1.0", "-0.37", "113.7", "-2531.3"};
  for (const char* body : bodies) {
    for (const char* scale : scales) {
      // With cell in 0..31, p runs from -16 to 15 times the scale; at -2531.3 that reaches about
      // 40500 in magnitude.
      const std::string code = std::string("vec2 p = (cell - 16.0) * ") + scale + ";\n  " + body;
      const std::vector<float> v = evaluate(code, 32, 32);
      for (int channel = 0; channel < 4; ++channel) {
        // lo starts at 1 and hi at 0, so the first sample sets both.
        float lo = 1.0f, hi = 0.0f;
        for (std::size_t i = channel; i < v.size(); i += 4) {
          ASSERT_GE(v[i], 0.0f) << body << " scale " << scale;
          ASSERT_LT(v[i], 1.0f) << body << " scale " << scale;
          lo = std::min(lo, v[i]);
          hi = std::max(hi, v[i]);
        }
        // Across 1024 samples each channel must reach below 0.05 and above 0.95, not just stay in
        // range.
        EXPECT_LT(lo, 0.05f) << body << " channel " << channel << " scale " << scale;
        EXPECT_GT(hi, 0.95f) << body << " channel " << channel << " scale " << scale;
      }
    }
  }
}

// The lattice wrap: an index in [-8192, 8192) comes back bit for bit (so pictures drawn before the
// wrap existed are unchanged), and the gradient noise repeats over 16384 cells, also across the
// seam at +-8192 where the neighbour index leaves the range.
TEST_F(GlslLibraryTest, LatticeWrapKeepsIndicesInRangeAndNoiseRepeatsEveryPeriod) {
  // With x in 0..31, i.x = (x - 16) * 523 leaves [-8192, 8192) only at x = 0 (-8368), and i.y = (y
  // - 16) * 11 + 8170 reaches 8192 at y = 18; p.y crosses 8192 near y = 27, so the gnoise channels
  // straddle the seam.
  const std::vector<float> v = evaluate(
      "vec2 i = (cell - 16.0) * vec2(523.0, 11.0) + vec2(0.0, 8170.0);\n"
      "  vec2 p = (cell - 16.0) * vec2(513.37, 0.61) + vec2(0.25, 8185.5);\n"
      "  fragColor = vec4(latticeWrap(i).x - i.x, latticeWrap(i.y) - i.y,\n"
      "                   gnoise(p) - gnoise(p - vec2(16384.0, 0.0)),\n"
      "                   gnoise(p) - gnoise(p + vec2(0.0, -16384.0)));",
      32, 32);
  int inRange = 0;
  for (std::size_t i = 0; i < v.size(); i += 4) {
    // i / 4 is the pixel index in row-major order, with rows bottom-up as read back.
    const int x = static_cast<int>(i / 4) % 32;
    const int y = static_cast<int>(i / 4) / 32;
    const double ix = (x - 16.0) * 523.0;
    const double iy = (y - 16.0) * 11.0 + 8170.0;
    if (ix >= -8192.0 && ix < 8192.0) {
      ASSERT_EQ(v[i], 0.0f) << "index " << ix;
      ++inRange;
    } else {
      // An out-of-range index comes back moved by exactly one period, for example -8368 becomes
      // 8016.
      ASSERT_EQ(std::fabs(v[i]), 16384.0f) << "index " << ix;
    }
    ASSERT_EQ(v[i + 1], iy < 8192.0 ? 0.0f : -16384.0f) << "index " << iy;
    // Only the rounding of coordinates up to 16384 cells (1/512 of a cell) separates the two.
    ASSERT_NEAR(v[i + 2], 0.0f, 0.02f) << "x " << x << ", y " << y;
    ASSERT_NEAR(v[i + 3], 0.0f, 0.02f) << "x " << x << ", y " << y;
  }
  // This guards against the in-range branch never running.
  EXPECT_GT(inRange, 0);
}

TEST_F(GlslLibraryTest, GradientNoiseVanishesOnTheLatticeAndStaysBoundedBetween) {
  const std::vector<float> v = evaluate(
      "vec2 p = cell - 16.0;\n"
      "  fragColor = vec4(gnoise(p), gnoise(p * 7.0), gnoise(p * 0.173 + 0.31), 0.0);",
      32, 32);
  float spread = 0.0f;
  for (std::size_t i = 0; i < v.size(); i += 4) {
    // p and 7p are integer lattice points, where the noise must be exactly zero; the third channel
    // samples between lattice points.
    ASSERT_EQ(v[i], 0.0f) << "lattice point " << i / 4;
    ASSERT_EQ(v[i + 1], 0.0f) << "lattice point " << i / 4;
    ASSERT_LE(std::fabs(v[i + 2]), 1.5f);
    spread = std::max(spread, std::fabs(v[i + 2]));
  }
  EXPECT_GT(spread, 0.3f) << "off the lattice the noise must not be flat";
}

TEST_F(GlslLibraryTest, FractalSumsHonourTheOctaveCountUpToEight) {
  const std::vector<float> v = evaluate(
      "vec2 p = (cell - 16.0) * 0.173;\n"
      "  fragColor = vec4(fbm(p, 0), fbm(p, 12) - fbm(p, 8), fbm(p, 8) - fbm(p, 7),\n"
      "                   fbm3(vec3(p, 0.5), 9) - fbm3(vec3(p, 0.5), 8));",
      32, 32);
  float eighthOctave = 0.0f;
  for (std::size_t i = 0; i < v.size(); i += 4) {
    // fbm(p, 0) sums no octave. Equal results for 12 and 8 octaves, and for fbm3 with 9 and 8,
    // show the count is capped at eight, while 8 versus 7 must differ.
    ASSERT_EQ(v[i], 0.0f) << "fbm(p, 0)";
    ASSERT_EQ(v[i + 1], 0.0f) << "fbm(p, 12) vs fbm(p, 8)";
    ASSERT_EQ(v[i + 3], 0.0f) << "fbm3(p, 9) vs fbm3(p, 8)";
    eighthOctave = std::max(eighthOctave, std::fabs(v[i + 2]));
  }
  EXPECT_GT(eighthOctave, 0.0f) << "the eighth octave must contribute";
}

TEST_F(GlslLibraryTest, ColourAndAlphaHelpersMatchTheirTable) {
  struct Case {
    const char* expression;
    float want[4];
  };
  // At alpha 1e-5 unpremul returns zero, but at 2e-5 it divides: 0.3 / 2e-5 = 15000. premul clamps
  // (2, -1, 0.5, 1.5) to (1, 0, 0.5, 1) before multiplying. For over, red is 0.25 + 0 * (1 - 0.5)
  // = 0.25.
  const Case cases[] = {
      {"unpremul(vec4(0.2, 0.1, 0.0, 0.5))", {0.4f, 0.2f, 0.0f, 0.5f}},
      {"unpremul(vec4(0.3, 0.3, 0.3, 1e-5))", {0, 0, 0, 0}},
      {"unpremul(vec4(0.3, 0.3, 0.3, 2e-5))", {15000, 15000, 15000, 2e-5f}},
      {"premul(vec4(2.0, -1.0, 0.5, 1.5))", {1.0f, 0.0f, 0.5f, 1.0f}},
      {"premul(vec4(1.0, 0.5, 0.25, 0.5))", {0.5f, 0.25f, 0.125f, 0.5f}},
      {"over(vec4(0.25, 0.0, 0.0, 0.5), vec4(0.0, 0.5, 0.0, 1.0))", {0.25f, 0.25f, 0.0f, 1.0f}},
      {"vec4(rgb2hsv(vec3(0.0)), 0.0)", {0, 0, 0, 0}},
      {"vec4(rgb2hsv(vec3(1.0, 0.0, 0.0)), 0.0)", {0, 1, 1, 0}},
      {"vec4(hsv2rgb(rgb2hsv(vec3(1.0, 0.0, 0.0))), 1.0)", {1, 0, 0, 1}},
      {"vec4(hsv2rgb(vec3(1.0 / 3.0, 1.0, 0.5)), luma(vec3(1.0)))", {0, 0.5f, 0, 1}},
      {"vec4(median3(vec3(0.9, 0.1, 0.4)), median3(vec3(0.2, 0.7, 0.5)), 0.0, 0.0)",
       {0.4f, 0.5f, 0, 0}},
      {"vec4(screenBlend(vec3(0.5, 0.0, 1.0), vec3(0.5, 0.3, 0.2)), 0.0)", {0.75f, 0.3f, 1, 0}},
      {"vec4(matteOf(vec4(0.0), 5, 0.5, 0.1), matteOf(vec4(0.1, 0.2, 0.3, 0.4), 0, 0.5, 0.1),"
       " matteOf(vec4(0.1, 0.2, 0.3, 0.4), 9, 0.5, 0.1), matteOf(vec4(0.0), 0, 0.5, 0.1))",
       {1.0f, 0.4f, 0.4f, 0.0f}},
      {"vec4(matteOf(vec4(0.9, 0.9, 0.9, 1.0), 1, 0.5, 0.0), matteOf(vec4(0.9, 0.9, 0.9, 1.0), 2,"
       " 0.5, 0.0), matteOf(vec4(0.0, 1.0, 0.0, 1.0), 3, 0.2, 0.1), despill(vec3(0.2, 0.9, 0.4),"
       " 3).g)",
       {1.0f, 0.0f, 0.0f, 0.4f}},
  };
  for (const Case& c : cases) {
    const std::vector<float> v = evaluate(std::string("fragColor = ") + c.expression + ";", 1, 1);
    for (int i = 0; i < 4; ++i) {
      // The tolerance is relative above magnitude 1, so the 15000 entries allow 0.15.
      const float tolerance = 1e-5f * std::max(1.0f, std::fabs(c.want[i]));
      EXPECT_NEAR(v[i], c.want[i], tolerance) << c.expression << " component " << i;
    }
  }
}

TEST_F(GlslLibraryTest, HsvRoundTripReturnsTheColour) {
  // The first two components cover 0..1 in steps of 1/15; the third is a fractional mix, so hue,
  // saturation and value all vary.
  const std::vector<float> v = evaluate(
      "vec3 c = vec3(cell.x / 15.0, cell.y / 15.0, fract(cell.x * 0.37 + cell.y * 0.61));\n"
      "  fragColor = vec4(abs(hsv2rgb(rgb2hsv(c)) - c), 0.0);",
      16, 16);
  for (std::size_t i = 0; i < v.size(); ++i) ASSERT_LT(v[i], 2e-5f) << "value " << i;
}

// The analytic gradient must agree with central differences of the value, and the curl must be
// the gradient rotated: a transcription slip in the noise breaks one or the other.
TEST_F(GlslLibraryTest, SimplexNoiseGradientMatchesFiniteDifferences) {
  // Channel 1 is the gradient's error against central differences (step 1e-3), relative to the
  // gradient's length once that exceeds 1. Channel 2 checks curl = (g.y, -g.x). Channel 3 requires
  // snoise3 to agree bit for bit with snoiseg's value.
  const std::vector<float> v = evaluate(
      "vec3 p = vec3((cell - 8.0) * 0.37, cell.x * 0.11 - cell.y * 0.07);\n"
      "  vec3 g;\n  float n = snoiseg(p, g);\n  const float e = 1e-3;\n"
      "  vec3 fd = vec3(snoise3(p + vec3(e, 0, 0)) - snoise3(p - vec3(e, 0, 0)),\n"
      "                 snoise3(p + vec3(0, e, 0)) - snoise3(p - vec3(0, e, 0)),\n"
      "                 snoise3(p + vec3(0, 0, e)) - snoise3(p - vec3(0, 0, e))) / (2.0 * e);\n"
      "  vec2 curl = curlS(p.xy, p.z);\n"
      "  fragColor = vec4(n, length(g - fd) / max(1.0, length(g)),\n"
      "                   abs(curl.x - g.y) + abs(curl.y + g.x), snoise3(p) - n);",
      16, 16, "//#include snoise");
  // lo and hi start inverted, so the first sample sets both.
  float lo = 1.0f, hi = -1.0f;
  for (std::size_t i = 0; i < v.size(); i += 4) {
    ASSERT_LE(std::fabs(v[i]), 1.05f) << "noise value " << i / 4;
    ASSERT_LT(v[i + 1], 0.02f) << "gradient at " << i / 4;
    ASSERT_LT(v[i + 2], 1e-5f) << "curl at " << i / 4;
    ASSERT_EQ(v[i + 3], 0.0f);
    lo = std::min(lo, v[i]);
    hi = std::max(hi, v[i]);
  }
  // A range above 0.8 shows the samples are not near one constant, which would pass the gradient
  // checks vacuously.
  EXPECT_GT(hi - lo, 0.8f) << "the noise must vary over 16 x 16 samples";
}

}  // namespace
}  // namespace fx
