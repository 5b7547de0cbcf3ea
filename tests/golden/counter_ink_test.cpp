// Closed counters never receive ink: "ROAD BOARD" at 1280 x 720 through the built module. The
// counters are found on a frame without ink (background pixels that a flood fill from the frame's
// border cannot reach, kept two pixels clear of any letter pixel), then frames with strong rising
// ink are drawn and every counter pixel must still be background, in every frame.
#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "host/headless_gl.h"
#include "host/plugin_module.h"

namespace plumora::test {
namespace {

constexpr int kClipWidth = 1280;  // px
constexpr int kClipHeight = 720;
constexpr int kClipFrames = 24;
constexpr int kLetterLevel = 40;  // red channel, 0..255: above it a pixel is no background

class CounterInkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Read once per process by the module; the same step as the golden renders.
    setenv("ZARUV_FIXED_DT", "0.016666667", 1);
    ASSERT_TRUE(gl.create(kClipWidth, kClipHeight)) << "no headless GL 4.1 context: " << gl.error();
    ASSERT_TRUE(module.load(PLUMORA_MODULE_PATH)) << module.error();
    ASSERT_TRUE(module.initialise());
    for (std::uint32_t i = 0; i < module.parameterCount(); ++i) {
      if (const char* name = module.parameterName(i)) names.emplace_back(name);
    }
    const FFGLViewportStruct viewport{0, 0, kClipWidth, kClipHeight};
    instance = module.instantiate(viewport);
    ASSERT_NE(instance, 0u);
  }

  void TearDown() override {
    if (instance != 0) module.deinstantiate(instance);
    if (module.loaded()) module.deinitialise();
  }

  std::uint32_t index(const std::string& name) const {
    for (std::uint32_t i = 0; i < names.size(); ++i) {
      if (names[i] == name) return i;
    }
    ADD_FAILURE() << "no parameter " << name;
    return 0;
  }

  void set(const std::string& name, float value) {
    EXPECT_TRUE(module.setParameter(instance, index(name), value)) << name;
  }

  std::vector<std::uint8_t> frame() {
    EXPECT_TRUE(module.processFrame(instance, gl.framebuffer()));
    std::vector<std::uint8_t> rgba;
    EXPECT_TRUE(gl.readPixels(rgba, true));
    return rgba;
  }

  fx::host::HeadlessGl gl;
  fx::host::PluginModule module;
  std::vector<std::string> names;
  std::uint64_t instance = 0;
};

// Returns the counter pixels of a picture of light letters on a dark background: background pixels
// that no 4-connected path of background pixels joins to the border, at least 2 px from a letter.
std::vector<int> counterPixels(const std::vector<std::uint8_t>& rgba) {
  const auto letter = [&](int x, int y) {
    return rgba[(size_t(y) * kClipWidth + x) * 4] > kLetterLevel;
  };
  std::vector<char> outside(size_t(kClipWidth) * kClipHeight, 0);
  std::deque<int> todo;
  for (int x = 0; x < kClipWidth; ++x) {
    todo.push_back(x);
    todo.push_back((kClipHeight - 1) * kClipWidth + x);
  }
  for (int y = 0; y < kClipHeight; ++y) {
    todo.push_back(y * kClipWidth);
    todo.push_back(y * kClipWidth + kClipWidth - 1);
  }
  while (!todo.empty()) {
    const int p = todo.front();
    todo.pop_front();
    const int x = p % kClipWidth;
    const int y = p / kClipWidth;
    if (outside[p] || letter(x, y)) continue;
    outside[p] = 1;
    if (x > 0) todo.push_back(p - 1);
    if (x + 1 < kClipWidth) todo.push_back(p + 1);
    if (y > 0) todo.push_back(p - kClipWidth);
    if (y + 1 < kClipHeight) todo.push_back(p + kClipWidth);
  }
  std::vector<int> counters;
  for (int y = 2; y < kClipHeight - 2; ++y) {
    for (int x = 2; x < kClipWidth - 2; ++x) {
      if (outside[size_t(y) * kClipWidth + x]) continue;
      bool clear = true;
      for (int dy = -2; dy <= 2 && clear; ++dy) {
        for (int dx = -2; dx <= 2 && clear; ++dx) clear = !letter(x + dx, y + dy);
      }
      if (clear) counters.push_back(y * kClipWidth + x);
    }
  }
  return counters;
}

TEST_F(CounterInkTest, ClosedCountersStayFreeOfInkInEveryFrame) {
  ASSERT_TRUE(module.setParameterText(instance, index("Line 1"), "ROAD BOARD"));
  ASSERT_TRUE(module.setParameterText(instance, index("Line 2"), ""));
  set("Style", 0);
  set("Grain", 0);
  set("Direction", 3);  // no ink: the letters alone
  const std::vector<int> counters = counterPixels(frame());
  // R, O, A, D, B, O, A, R, D: nine counters of a few hundred pixels each.
  ASSERT_GT(counters.size(), 2000u) << "the counters were not found";

  set("Direction", 0);
  set("Splash Height", 1.0f);
  set("Flow Speed", 2.0f);  // more animation between the frames checked
  int inked = 0;
  int worstFrame = -1;
  int worst = 0;
  for (int i = 0; i < kClipFrames; ++i) {
    const std::vector<std::uint8_t> rgba = frame();
    int n = 0;
    for (int p : counters) n += rgba[size_t(p) * 4] > kLetterLevel ? 1 : 0;
    inked += n;
    if (n > worst) {
      worst = n;
      worstFrame = i;
    }
  }
  EXPECT_EQ(inked, 0) << "ink pixels inside closed counters over " << kClipFrames
                      << " frames; most in frame " << worstFrame << ": " << worst;
}

}  // namespace
}  // namespace plumora::test
