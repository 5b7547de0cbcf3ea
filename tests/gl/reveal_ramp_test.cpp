// A growing Reveal grows the ink out of clean letters: from Reveal 0 up, the gaps between the
// tongues cut into the letters no faster than the ink itself grows, so a ramp draws no frame in
// which the letters are bitten before the ink that bites them shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "effect/frame/frame_uniforms.h"
#include "effect/plumora.h"
#include "gl/gl_loader.h"
#include "host/headless_gl.h"
#include "shell/framework/frame_context.h"

namespace plumora::reveal_ramp {
namespace {

constexpr int kW = 320;
constexpr int kH = 180;
constexpr int kSteps = 60;  // a ramp of 2 s at 30 frames per second

class RevealRampTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(context.create(kW, kH)) << "no headless GL context: " << context.error();
    ASSERT_TRUE(fx::ensureGlLoaded());
    ASSERT_TRUE(effect.glState.createVertexArray());
    ASSERT_TRUE(effect.createGpuResources());
    // Each frame here shows the title its own values ask for.
    effect.pipeline().setStagedRebuilds(false);
    // A still clock and no grain: two frames differ only by the Reveal.
    set(Plumora::kFlowSpeed, 0.0f);
    set(Plumora::kBeatPulse, 0.0f);
    set(Plumora::kGrain, 0.0f);
    set(Plumora::kStyle, 0.0f);
  }
  void TearDown() override {
    effect.releaseGpuResources();
    effect.glState.deleteVertexArray();
  }

  void set(int index, float value) {
    ASSERT_EQ(effect.setFloatParameter(static_cast<std::uint32_t>(index), value), 0u);
  }

  std::vector<std::uint8_t> frame() {
    fx::FrameContext f;
    f.width = kW;
    f.height = kH;
    f.dt = 1.0f / 30.0f;
    effect.glState.beginFrame(context.framebuffer());
    effect.renderFrame(f);
    effect.glState.endFrame();
    std::vector<std::uint8_t> pixels;
    EXPECT_TRUE(context.readPixels(pixels));
    return pixels;
  }

  fx::host::HeadlessGl context;
  Plumora effect;
};

// The solid letter pixels of the clean letters (`letters`) in runs up each frame column: one run
// per letter part a column crosses (a letter's stem, each bar of an E), each cut from its own top.
struct LetterRun {
  int x = 0;
  int y0 = 0;  // rows [y0, y1)
  int y1 = 0;
};

std::vector<LetterRun> letterRuns(const std::vector<bool>& letters) {
  std::vector<LetterRun> runs;
  for (int x = 0; x < kW; ++x) {
    int start = -1;
    for (int y = 0; y <= kH; ++y) {
      const bool in = y < kH && letters[static_cast<std::size_t>(y) * kW + x];
      if (in && start < 0) start = y;
      if (!in && start >= 0) {
        runs.push_back(LetterRun{x, start, y});
        start = -1;
      }
    }
  }
  return runs;
}

// Per run, how many of its pixels `picture` has cut back to the background (nearer the
// background than the letters, whose distance from it is letterDistance).
std::vector<int> cutPerRun(const std::vector<std::uint8_t>& picture,
                           const std::vector<std::uint8_t>& background,
                           const std::vector<LetterRun>& runs, int letterDistance) {
  std::vector<int> cut(runs.size(), 0);
  for (std::size_t r = 0; r < runs.size(); ++r) {
    for (int y = runs[r].y0; y < runs[r].y1; ++y) {
      const std::size_t i = static_cast<std::size_t>(y) * kW + static_cast<std::size_t>(runs[r].x);
      int d = 0;
      for (std::size_t ch = 0; ch < 3; ++ch) {
        d += std::abs(static_cast<int>(picture[i * 4 + ch]) - static_cast<int>(background[ch]));
      }
      cut[r] += 2 * d < letterDistance ? 1 : 0;
    }
  }
  return cut;
}

// A letter part's cut may grow per frame by the ink's own growth (frame pixels), and a pixel for
// the rounding of its edge.
TEST_F(RevealRampTest, TheGapsCutNoFasterThanTheInkGrows) {
  struct Case {
    const char* what;
    float size, splash;
  };
  const Case cases[] = {
      {"default title", 0.13f, 0.5f},
      {"large letters", 0.3f, 0.5f},
      {"large letters, tall ink", 0.3f, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    set(Plumora::kSize, c.size);
    set(Plumora::kSplashHeight, c.splash);
    set(Plumora::kReveal, 0.0f);
    const std::vector<std::uint8_t> clean = frame();
    ASSERT_EQ(clean.size(), static_cast<std::size_t>(kW) * kH * 4);
    // Solid letter pixels: as far from the background as the letters get.
    std::vector<bool> letters(static_cast<std::size_t>(kW) * kH, false);
    int maxDistance = 0;
    std::vector<int> toBackground(static_cast<std::size_t>(kW) * kH, 0);
    for (std::size_t i = 0; i < letters.size(); ++i) {
      int d = 0;
      for (std::size_t ch = 0; ch < 3; ++ch) {
        d += std::abs(static_cast<int>(clean[i * 4 + ch]) - static_cast<int>(clean[ch]));
      }
      toBackground[i] = d;
      maxDistance = std::max(maxDistance, d);
    }
    ASSERT_GT(maxDistance, 150) << "the letters do not stand out from the background";
    int letterCount = 0;
    for (std::size_t i = 0; i < letters.size(); ++i) {
      letters[i] = 10 * toBackground[i] >= 9 * maxDistance;
      letterCount += letters[i] ? 1 : 0;
    }
    ASSERT_GT(letterCount, 500);

    // The ink's height per frame of the ramp; it follows the letters' (the title fits the frame).
    const float growthPx =
        0.55f * c.splash * inkScale(c.size) * static_cast<float>(kH) / static_cast<float>(kSteps);
    const int allowed = static_cast<int>(std::ceil(growthPx)) + 1;
    const std::vector<LetterRun> runs = letterRuns(letters);
    const std::vector<std::uint8_t> background(clean.begin(), clean.begin() + 4);
    std::vector<int> before(runs.size(), 0);
    int worst = 0;
    int worstStep = 0;
    int cutAtEnd = 0;
    for (int step = 1; step <= kSteps; ++step) {
      set(Plumora::kReveal, static_cast<float>(step) / kSteps);
      const std::vector<int> now = cutPerRun(frame(), background, runs, maxDistance);
      cutAtEnd = 0;
      for (std::size_t r = 0; r < runs.size(); ++r) {
        if (now[r] - before[r] > worst) {
          worst = now[r] - before[r];
          worstStep = step;
        }
        cutAtEnd += now[r];
      }
      before = now;
    }
    std::printf(
        "[ reveal   ] %-22s a letter part's cut grew by %d px a frame at most (step %d), "
        "%d allowed; %d px cut at Reveal 1\n",
        c.what, worst, worstStep, allowed, cutAtEnd);
    EXPECT_LE(worst, allowed);
    EXPECT_GT(cutAtEnd, 0) << "the gaps never cut: the test sees nothing";
  }
}

}  // namespace
}  // namespace plumora::reveal_ramp
