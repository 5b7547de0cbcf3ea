// The headless host's own tools: the host-state check must report each kind of dirt a plug-in
// can leave, and read-back must turn GL's bottom-up rows into top-down images.
#include <cstdint>
#include <string>
#include <vector>

#include "gl/gl_api.h"
#include "gl/gl_loader.h"
#include "gl/gl_state.h"
#include "gl/shader_program.h"
#include "gl/support/gl_test.h"

namespace fx {
namespace {

using test::GlTest;

class HeadlessHostTest : public GlTest {};

TEST_F(HeadlessHostTest, StateCheckNamesEveryKindOfLeftover) {
  // Static storage lets the captureless lambdas below, stored as plain function pointers, reach
  // these names.
  static GLuint texture = 0;
  static GLuint sampler = 0;
  static GLuint vertexArray = 0;
  glGenTextures(1, &texture);
  using SamplersFn = void (*)(GLsizei, GLuint*);
  // The sampler entry point is resolved by name and cast to its signature before the call.
  reinterpret_cast<SamplersFn>(resolveGlProc("glGenSamplers"))(1, &sampler);
  fx::glGenVertexArrays(1, &vertexArray);
  struct Case {
    const char* dirt;
    void (*leave)();
    const char* reported;
  };
  // Each case leaves one kind of dirt; its report must contain the reported text as a substring,
  // not match it whole.
  const Case cases[] = {
      {"blending on", [] { glEnable(GL_BLEND); }, "blending enabled: got 1, want 0"},
      {"alpha blend factor", [] { fx::glBlendFuncSeparate(GL_ONE, GL_ZERO, GL_ONE, GL_ONE); },
       "blend destination (alpha): got 0x0001, want 0x0000"},
      {"blend equation", [] { fx::glBlendEquation(GL_MAX); }, "blend equation (colour)"},
      {"active unit", [] { fx::glActiveTexture(GL_TEXTURE0 + 3); }, "active texture unit: got 3"},
      {"texture on unit 7",
       [] {
         // The texture goes to unit 7, then the active unit returns to 0 so the report shows only
         // the binding and not a changed active unit.
         fx::glActiveTexture(GL_TEXTURE0 + 7);
         glBindTexture(GL_TEXTURE_2D, texture);
         fx::glActiveTexture(GL_TEXTURE0);
       },
       "2D texture on unit 7"},
      {"default framebuffer", [] { fx::glBindFramebuffer(GL_FRAMEBUFFER, 0); },
       "draw framebuffer: got 0"},
      {"viewport", [] { glViewport(0, 0, 1, 1); }, "viewport width: got 1"},
      {"scissor", [] { glEnable(GL_SCISSOR_TEST); }, "scissor test enabled"},
      {"pending error", [] { glEnable(0xFFFF); }, "GL error pending: 0x0500"},
      {"scissor box", [] { glScissor(1, 2, 3, 4); }, "scissor box width: got 3, want"},
      {"sampler object on unit 6", [] { fx::glBindSampler(6, sampler); },
       "sampler object on unit 6: got"},
      {"polygon mode", [] { fx::glPolygonMode(GL_FRONT_AND_BACK, 0x1B01); },
       "polygon mode: got 0x1B01, want 0x1B02"},
      {"vertex array", [] { fx::glBindVertexArray(vertexArray); }, "vertex array: got"},
  };
  // The fixture's context must start clean, or the case reports below could match dirt left from
  // before.
  EXPECT_EQ(host::describeHostState(hostState()), "") << "baseline";
  for (const Case& c : cases) {
    // Reapplying the host state before each case keeps earlier dirt out of its report, so each
    // case sees only its own.
    host::applyHostState(hostState());
    c.leave();
    const std::string report = host::describeHostState(hostState());
    EXPECT_NE(report.find(c.reported), std::string::npos) << c.dirt << ": " << report;
  }
  // The last case leaves the vertex array bound, so the state is restored before the objects are
  // deleted.
  host::applyHostState(hostState());
  glDeleteTextures(1, &texture);
  reinterpret_cast<void (*)(GLsizei, const GLuint*)>(resolveGlProc("glDeleteSamplers"))(1,
                                                                                        &sampler);
  fx::glDeleteVertexArrays(1, &vertexArray);
}

TEST_F(HeadlessHostTest, ReadBackFlipsRowsIntoImageOrderOnRequest) {
  // Bottom row green, everything else red, drawn through the toolkit like a plug-in would.
  GlState state;
  ShaderProgram program;
  ASSERT_TRUE(state.createVertexArray());
  // Pixel centres sit at y = 0.5, 1.5, and so on, so only row 0 passes the y < 1.0 test and turns
  // green.
  ASSERT_TRUE(
      program.build("#version 410 core\nout vec4 fragColor;\nvoid main() {\n"
                    "  fragColor = gl_FragCoord.y < 1.0 ? vec4(0, 1, 0, 1) : vec4(1, 0, 0, 1);\n"
                    "}\n",
                    "rows"));
  state.beginFrame(gl->framebuffer());
  state.bindHost(gl->width(), gl->height());
  program.use();
  state.drawFullscreen();
  state.endFrame();
  program.release();
  state.deleteVertexArray();

  // RGBA8 takes 4 bytes per pixel; a 64 px wide context gives 256 bytes per row.
  const std::size_t rowBytes = static_cast<std::size_t>(gl->width()) * 4;
  std::vector<std::uint8_t> image;
  // With the flip on, the first row is the top of the picture (red) and the last row is GL's row 0
  // (green).
  ASSERT_TRUE(gl->readPixels(image, true));
  ASSERT_EQ(image.size(), rowBytes * static_cast<std::size_t>(gl->height()));
  const std::uint8_t* top = image.data();
  const std::uint8_t* bottom = image.data() + image.size() - rowBytes;
  EXPECT_EQ(std::vector<int>(top, top + 4), (std::vector<int>{255, 0, 0, 255}));
  EXPECT_EQ(std::vector<int>(bottom, bottom + 4), (std::vector<int>{0, 255, 0, 255}));

  // Without the flip, rows stay in GL's bottom-up order, so the first pixel read is the green row
  // 0.
  ASSERT_TRUE(gl->readPixels(image, false));
  EXPECT_EQ(std::vector<int>(image.data(), image.data() + 4), (std::vector<int>{0, 255, 0, 255}));
  // Both read-backs must restore any binding or state they changed, or this report would list it.
  EXPECT_EQ(host::describeHostState(hostState()), "") << "read-back must leave no trace";
}

}  // namespace
}  // namespace fx
