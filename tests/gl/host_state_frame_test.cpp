// A frame drawn while the host left odd pipeline state set (scissor, masked alpha, culling with a
// clockwise front face, blending, depth and stencil tests) looks exactly like a frame drawn in the
// default state, and so do the frames after it: the field rebuild of that frame is not spoilt.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "effect/plumora.h"
#include "gl/gl_api.h"
#include "gl/gl_loader.h"
#include "host/headless_gl.h"
#include "host/host_state.h"
#include "shell/framework/frame_context.h"

namespace plumora {
namespace {

constexpr GLenum kCw = 0x0900;
constexpr GLenum kCcw = 0x0901;
constexpr GLenum kStencilTest = 0x0B90;
constexpr GLenum kAlways = 0x0207;
constexpr GLenum kNever = 0x0200;

using ColorMaskFn = void (*)(GLboolean, GLboolean, GLboolean, GLboolean);
using FrontFaceFn = void (*)(GLenum);
using ScissorFn = void (*)(GLint, GLint, GLsizei, GLsizei);
using DepthFuncFn = void (*)(GLenum);

template <typename Fn>
Fn proc(const char* name) {
  return reinterpret_cast<Fn>(fx::resolveGlProc(name));
}

class HostStateFrameTest : public ::testing::Test {
 protected:
  static constexpr int kW = 96, kH = 54;

  void SetUp() override {
    ASSERT_TRUE(context.create(kW, kH)) << "no headless GL context: " << context.error();
    ASSERT_TRUE(fx::ensureGlLoaded());
    for (Plumora* effect : {&odd, &reference}) {
      ASSERT_TRUE(effect->glState.createVertexArray());
      ASSERT_TRUE(effect->createGpuResources());
    }
    host.framebuffer = context.framebuffer();
    host.viewport[2] = kW;
    host.viewport[3] = kH;
  }
  void TearDown() override {
    for (Plumora* effect : {&odd, &reference}) {
      effect->releaseGpuResources();
      effect->glState.deleteVertexArray();
    }
  }

  // Everything a careless host may leave on; cleared again by leaveDefaultState.
  void leaveOddState() {
    proc<ScissorFn>("glScissor")(3, 5, 17, 11);
    glEnable(GL_SCISSOR_TEST);
    proc<ColorMaskFn>("glColorMask")(GL_TRUE, GL_FALSE, GL_TRUE, GL_FALSE);
    proc<FrontFaceFn>("glFrontFace")(kCw);
    glEnable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    fx::glBlendFuncSeparate(GL_ONE, GL_ONE, GL_ONE, GL_ONE);
    proc<DepthFuncFn>("glDepthFunc")(kNever);
    glEnable(GL_DEPTH_TEST);
    glEnable(kStencilTest);
  }
  void leaveDefaultState() {
    proc<FrontFaceFn>("glFrontFace")(kCcw);
    proc<DepthFuncFn>("glDepthFunc")(kAlways);
    glDisable(kStencilTest);
    fx::host::applyHostState(host);
  }

  // One frame as the framework draws it, over a host picture cleared to grey; returns the picture.
  std::vector<std::uint8_t> frame(Plumora& effect, bool oddState) {
    fx::host::applyHostState(host);
    context.clearHost(0.5f, 0.5f, 0.5f, 0.5f);
    if (oddState) leaveOddState();
    fx::FrameContext f;
    f.width = kW;
    f.height = kH;
    f.dt = 1.0f / 30.0f;
    effect.glState.beginFrame(context.framebuffer());
    effect.renderFrame(f);
    effect.glState.endFrame();
    glViewport(0, 0, kW, kH);
    leaveDefaultState();
    std::vector<std::uint8_t> pixels;
    EXPECT_TRUE(context.readPixels(pixels));
    return pixels;
  }

  fx::host::HeadlessGl context;
  fx::host::HostState host;
  Plumora odd;
  Plumora reference;
};

// Counts the bytes that differ; a picture of the wrong size counts every byte.
std::size_t differences(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
  if (a.size() != b.size()) return std::max(a.size(), b.size());
  std::size_t count = 0;
  for (std::size_t i = 0; i < a.size(); ++i) count += a[i] != b[i] ? 1 : 0;
  return count;
}

TEST_F(HostStateFrameTest, OddHostStateSpoilsNeitherItsFrameNorLaterOnes) {
  // The first frame rebuilds the fields: it runs in the odd state.
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(testing::Message() << "frame " << i);
    const std::vector<std::uint8_t> got = frame(odd, i == 0);
    const std::vector<std::uint8_t> want = frame(reference, false);
    ASSERT_EQ(got.size(), static_cast<std::size_t>(kW * kH * 4));
    EXPECT_EQ(differences(got, want), 0u);
    EXPECT_EQ(fx::host::describeHostState(host), "");
  }
  EXPECT_EQ(odd.pipeline().fieldCache().rebuilds, 1u);
}

}  // namespace
}  // namespace plumora
