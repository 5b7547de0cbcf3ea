// A change of "Position X" / "Position Y" alone moves the title without a field rebuild: the
// composite reads the fields of the last rebuild at an offset. A rebuild still follows whatever
// else changes the fields, and a title that meets a frame edge.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "effect/frame/ink_pipeline.h"
#include "effect/plumora.h"
#include "gl/gl_loader.h"
#include "host/headless_gl.h"
#include "shell/framework/frame_context.h"

namespace plumora {
namespace {

class FieldShiftFrameTest : public ::testing::Test {
 protected:
  void SetUp() override { start(320, 180); }
  void TearDown() override { stop(); }

  void start(int width, int height) {
    ASSERT_TRUE(context.create(width, height)) << "no headless GL context: " << context.error();
    ASSERT_TRUE(fx::ensureGlLoaded());
    ASSERT_TRUE(effect.glState.createVertexArray());
    ASSERT_TRUE(effect.createGpuResources());
    // Each frame here is checked for the fields its own values ask for.
    effect.pipeline().setStagedRebuilds(false);
    // A still clock: two frames differ only by what the test changes.
    effect.setFloatParameter(Plumora::kFlowSpeed, 0.0f);
    effect.setFloatParameter(Plumora::kBeatPulse, 0.0f);
  }
  void stop() {
    effect.releaseGpuResources();
    effect.glState.deleteVertexArray();
  }

  // Draws one frame of the context's size and returns its pixels.
  std::vector<uint8_t> frame() {
    fx::FrameContext f;
    f.width = static_cast<uint32_t>(context.width());
    f.height = static_cast<uint32_t>(context.height());
    f.dt = 1.0f / 60.0f;
    effect.glState.beginFrame(context.framebuffer());
    effect.renderFrame(f);
    effect.glState.endFrame();
    std::vector<uint8_t> pixels;
    EXPECT_TRUE(context.readPixels(pixels));
    return pixels;
  }

  // Draws the current parameters from freshly rebuilt fields (the GL objects made anew).
  std::vector<uint8_t> rebuiltFrame() {
    effect.releaseGpuResources();
    EXPECT_TRUE(effect.createGpuResources());
    const uint64_t before = rebuilds();
    std::vector<uint8_t> pixels = frame();
    EXPECT_EQ(rebuilds(), before + 1);
    return pixels;
  }

  uint64_t rebuilds() const { return effect.pipeline().fieldCache().rebuilds; }

  fx::host::HeadlessGl context;
  Plumora effect;
};

struct Difference {
  int max = 0;
  double mean = 0.0;  // per channel, over every channel of every pixel
};

Difference differenceOf(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  Difference d;
  uint64_t sum = 0;
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
    const int delta = std::abs(static_cast<int>(a[i]) - static_cast<int>(b[i]));
    d.max = std::max(d.max, delta);
    sum += static_cast<uint64_t>(delta);
  }
  d.mean = a.empty() ? 0.0 : static_cast<double>(sum) / static_cast<double>(a.size());
  return d;
}

TEST_F(FieldShiftFrameTest, PositionAloneRebuildsOnlyWhenTheTitleMeetsAnEdge) {
  struct Step {
    const char* name;
    float x, y;
    bool rebuild;
  };
  // The default title spans about the middle 46 % of the frame's width.
  const Step steps[] = {
      {"first frame", 0.5f, 0.5f, true},         {"Position X", 0.45f, 0.5f, false},
      {"Position Y", 0.45f, 0.58f, false},       {"both, back", 0.5f, 0.5f, false},
      {"onto the left edge", 0.1f, 0.5f, true},  {"along the edge", 0.12f, 0.5f, true},
      {"off the edge again", 0.5f, 0.5f, true},  {"away from the edges", 0.55f, 0.45f, false},
      {"onto the top edge", 0.55f, 0.97f, true},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    effect.setFloatParameter(Plumora::kPositionX, step.x);
    effect.setFloatParameter(Plumora::kPositionY, step.y);
    const uint64_t before = rebuilds();
    frame();
    EXPECT_EQ(rebuilds() - before, step.rebuild ? 1u : 0u);
  }
}

// The moved picture differs from a rebuilt one only by resampling the fields between texels: by
// much less than the rebuilt picture changes when the title moves half a pixel (the ink's edges
// follow the columns of the mask). Measured at 320 x 180: 0.24 to 0.43 times as much.
TEST_F(FieldShiftFrameTest, AMovedTitleLooksLikeARebuiltOne) {
  struct Case {
    float style;
    float x, y;
  };
  const Case cases[] = {{0.0f, 0.47f, 0.5f},
                        {0.0f, 0.5f, 0.53f},
                        {2.0f, 0.531f, 0.462f},
                        {5.0f, 0.44f, 0.55f},
                        {6.0f, 0.52f, 0.51f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "style " << c.style << " at " << c.x << ", " << c.y);
    effect.setFloatParameter(Plumora::kStyle, c.style);
    effect.setFloatParameter(Plumora::kPositionX, 0.5f);
    effect.setFloatParameter(Plumora::kPositionY, 0.5f);
    rebuiltFrame();
    effect.setFloatParameter(Plumora::kPositionX, c.x);
    effect.setFloatParameter(Plumora::kPositionY, c.y);
    const uint64_t before = rebuilds();
    const std::vector<uint8_t> moved = frame();
    ASSERT_EQ(rebuilds(), before) << "the move rebuilt the fields";
    const std::vector<uint8_t> rebuilt = rebuiltFrame();
    const Difference d = differenceOf(moved, rebuilt);
    effect.setFloatParameter(Plumora::kPositionX, c.x + 0.5f / 320.0f);
    const Difference half = differenceOf(rebuiltFrame(), rebuilt);
    // Resampling the fields between texels changes less than moving the title half a pixel.
    EXPECT_LE(d.mean, 0.5 * half.mean);
  }
}

}  // namespace
}  // namespace plumora
