// The neon glow is the same picture at every output size: a held-clock "Neon Outline" frame on a
// transparent background carries the same alpha at 960x540 and at 3840x2160, the 4K frame scaled
// down to 1080p matches the 1080p frame, and at each size nothing glows far from every line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "effect/plumora.h"
#include "gl/gl_api.h"
#include "gl/support/gl_test.h"
#include "shell/framework/frame_context.h"

namespace plumora {
namespace {

constexpr int kNeonOutline = 5;  // "Style"
constexpr int kTransparent = 1;  // "Background"

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;
};

double meanAlpha(const Picture& p) {
  double sum = 0.0;
  for (std::size_t i = 3; i < p.rgba.size(); i += 4) sum += p.rgba[i];
  return sum / 255.0 / static_cast<double>(p.rgba.size() / 4);
}

// The mean difference (0..1) over every channel between p scaled down 2:1 (2x2 box) and q.
double meanDifferenceHalved(const Picture& p, const Picture& q) {
  double sum = 0.0;
  for (int y = 0; y < q.height; ++y) {
    for (int x = 0; x < q.width; ++x) {
      for (int c = 0; c < 4; ++c) {
        const auto at = [&](int px, int py) {
          return static_cast<double>(
              p.rgba[(static_cast<std::size_t>(py) * static_cast<std::size_t>(p.width) +
                      static_cast<std::size_t>(px)) *
                         4 +
                     static_cast<std::size_t>(c)]);
        };
        const double halved = 0.25 * (at(2 * x, 2 * y) + at(2 * x + 1, 2 * y) +
                                      at(2 * x, 2 * y + 1) + at(2 * x + 1, 2 * y + 1));
        const double own = q.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(q.width) +
                                   static_cast<std::size_t>(x)) *
                                      4 +
                                  static_cast<std::size_t>(c)];
        sum += std::abs(halved - own);
      }
    }
  }
  return sum / 255.0 / (4.0 * q.width * q.height);
}

// The largest alpha of a pixel farther than `reach` px (square distance) from every line pixel
// (alpha above 160: only strokes are that opaque; the glow adds at most 0.6).
int largestAlphaFarFromLines(const Picture& p, int reach) {
  const int w = p.width;
  const int h = p.height;
  const auto index = [w](int x, int y) {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x);
  };
  // Distance to the nearest line pixel along rows, then the square neighbourhood over columns.
  std::vector<int> across(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 1 << 20);
  for (int y = 0; y < h; ++y) {
    int last = -(1 << 20);
    for (int x = 0; x < w; ++x) {
      if (p.rgba[index(x, y) * 4 + 3] > 160) last = x;
      across[index(x, y)] = x - last;
    }
    last = 1 << 21;
    for (int x = w - 1; x >= 0; --x) {
      if (p.rgba[index(x, y) * 4 + 3] > 160) last = x;
      across[index(x, y)] = std::min(across[index(x, y)], last - x);
    }
  }
  // Then, down each column, the rows within `reach` of a row that is near along its own row.
  int largest = 0;
  std::vector<int> down(static_cast<std::size_t>(h));
  for (int x = 0; x < w; ++x) {
    int last = -(1 << 20);
    for (int y = 0; y < h; ++y) {
      if (across[index(x, y)] <= reach) last = y;
      down[static_cast<std::size_t>(y)] = y - last;
    }
    last = 1 << 21;
    for (int y = h - 1; y >= 0; --y) {
      if (across[index(x, y)] <= reach) last = y;
      const bool near = std::min(down[static_cast<std::size_t>(y)], last - y) <= reach;
      if (!near) largest = std::max(largest, static_cast<int>(p.rgba[index(x, y) * 4 + 3]));
    }
  }
  return largest;
}

class NeonGlowSizeTest : public fx::test::GlTest {
 protected:
  void TearDown() override { gl->resize(fx::test::kHostWidth, fx::test::kHostHeight); }

  // Draws the first frame of a fresh instance at width x height, the clock held.
  Picture draw(int width, int height) {
    Picture p;
    p.width = width;
    p.height = height;
    EXPECT_TRUE(gl->resize(width, height));
    applyHostState(hostState());
    Plumora effect;
    EXPECT_TRUE(effect.glState.createVertexArray());
    EXPECT_TRUE(effect.createGpuResources());
    const auto set = [&](int index, float value) {
      EXPECT_EQ(effect.setFloatParameter(static_cast<std::uint32_t>(index), value), 0u);
    };
    set(Plumora::kStyle, static_cast<float>(kNeonOutline));
    set(Plumora::kBackground, static_cast<float>(kTransparent));
    set(Plumora::kFlowSpeed, 0.0f);
    fx::FrameContext f;
    f.width = width;
    f.height = height;
    f.dt = 1.0f / 30.0f;
    effect.glState.beginFrame(gl->framebuffer());
    effect.renderFrame(f);
    effect.glState.endFrame();
    glViewport(0, 0, width, height);
    EXPECT_EQ(effect.pipeline().skippedFrames(), 0u);
    EXPECT_TRUE(gl->readPixels(p.rgba, false));
    effect.releaseGpuResources();
    effect.glState.deleteVertexArray();
    return p;
  }
};

TEST_F(NeonGlowSizeTest, TheGlowIsTheSamePictureAtEveryOutputSize) {
  const Picture small = draw(960, 540);
  const Picture hd = draw(1920, 1080);
  const Picture uhd = draw(3840, 2160);

  // Measured 0.091 at 960x540 and 0.093 at 3840x2160 (when the glow's texel was 4 px at every
  // size: 0.074 and 0.135).
  const double ratio = meanAlpha(uhd) / meanAlpha(small);
  EXPECT_NEAR(ratio, 1.0, 0.1) << "mean alpha " << meanAlpha(small) << " at 960x540, "
                               << meanAlpha(uhd) << " at 3840x2160";
  EXPECT_GT(meanAlpha(hd), 0.05) << "the glow was not drawn";

  // Measured 0.0051 (0.034 when the glow grew with the size).
  EXPECT_LT(meanDifferenceHalved(uhd, hd), 0.012) << "3840x2160 scaled down against 1920x1080";

  // The glow's sigma is 8 line widths (16 px at 1080 rows with the style's width): three sigmas
  // from every line, nothing is left of it. Blobs from fields that jump between two texels of the
  // glow source showed up to 30 levels there at 1080p, 87 at 4K. (At 540 rows a 1 px line is not
  // opaque everywhere, so its pixels cannot be told from the glow by alpha.)
  for (const Picture* p : {&hd, &uhd}) {
    SCOPED_TRACE(std::to_string(p->width) + "x" + std::to_string(p->height));
    EXPECT_LE(largestAlphaFarFromLines(*p, 48 * p->height / 1080), 1);
  }
}

}  // namespace
}  // namespace plumora
