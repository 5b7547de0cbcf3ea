// The turbulence pass on a headless context: which channels each direction writes, determinism,
// the scroll direction of the rising and falling patterns, the rough unit variance, and the limit
// the composite's bounds rely on.
#include <algorithm>
#include <cmath>
#include <vector>

#include "effect/bounds/composite_bounds.h"
#include "ink_fields_fixture.h"

namespace plumora::test {
namespace {

using TurbulenceTest = InkPassFixture;

struct ChannelStats {
  float maxAbs[4] = {0, 0, 0, 0};
  float stdDev[4] = {0, 0, 0, 0};
};

ChannelStats statsOf(const std::vector<float>& px) {
  ChannelStats s;
  const size_t n = px.size() / 4;
  double sum[4] = {0, 0, 0, 0};
  double sq[4] = {0, 0, 0, 0};
  for (size_t i = 0; i < n; ++i) {
    for (int c = 0; c < 4; ++c) {
      const float v = px[i * 4 + c];
      s.maxAbs[c] = std::max(s.maxAbs[c], std::fabs(v));
      sum[c] += static_cast<double>(v);
      sq[c] += static_cast<double>(v) * static_cast<double>(v);
    }
  }
  for (int c = 0; c < 4; ++c) {
    const double mean = sum[c] / n;
    s.stdDev[c] = float(std::sqrt(std::max(0.0, sq[c] / n - mean * mean)));
  }
  return s;
}

TEST_F(TurbulenceTest, DirectionWritesOnlyItsChannels) {
  struct Case {
    int dir;
    bool rising;   // R, G written
    bool falling;  // B, A written
  };
  const Case cases[] = {{0, true, false}, {1, false, true}, {2, true, true}, {3, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "uDir " << c.dir);
    TurbUniforms u = defaultTurb();
    u.dir = c.dir;
    renderTurbulence(u);
    const ChannelStats s = statsOf(readTurbulence());
    for (int ch = 0; ch < 4; ++ch) {
      const bool written = ch < 2 ? c.rising : c.falling;
      if (written) {
        // Scaled to roughly unit variance: neither flat nor blown up.
        EXPECT_GT(s.stdDev[ch], 0.3f) << "channel " << ch;
        EXPECT_LT(s.stdDev[ch], 3.0f) << "channel " << ch;
      } else {
        EXPECT_EQ(s.maxAbs[ch], 0.0f) << "channel " << ch;
      }
    }
  }
}

TEST_F(TurbulenceTest, EveryValueStaysWithinTheLimit) {
  // A detail gain beyond any parameter's blows the sums up (the divisor is 0.0008), so the
  // limit itself must hold the values; both signs reach it.
  TurbUniforms u = defaultTurb();
  u.dir = 2;
  u.gain = 1.66f;
  renderTurbulence(u);
  const std::vector<float> px = readTurbulence();
  float lowest = 0.0f;
  float highest = 0.0f;
  for (const float v : px) {
    lowest = std::min(lowest, v);
    highest = std::max(highest, v);
  }
  EXPECT_EQ(highest, kTurbulenceLimit);
  EXPECT_EQ(lowest, -kTurbulenceLimit);
}

TEST_F(TurbulenceTest, SameSeedAndTimeGiveTheSameTextureAndSeedChangesIt) {
  TurbUniforms u = defaultTurb(3.25f);
  u.dir = 2;
  u.seed = 1.731f * 7.0f;
  renderTurbulence(u);
  const std::vector<float> first = readTurbulence();
  turbulence.release();
  renderTurbulence(u);
  EXPECT_EQ(first, readTurbulence());

  u.seed = 1.731f * 8.0f;
  renderTurbulence(u);
  EXPECT_NE(first, readTurbulence());
}

// Without domain warp the output is a pure translation in time: the rising pattern moves up by
// 3.2 noise units of q.y per unit of time (2.4 from the scroll, 0.8 from the output sum), i.e.
// 10 / uFreq frame heights, and the falling pattern moves down by the same amount.
TEST_F(TurbulenceTest, TimeMovesRisingPatternUpAndFallingPatternDown) {
  TurbUniforms u = defaultTurb(2.0f);
  u.dir = 2;
  u.warp = 0.0f;
  u.freq = 20.0f;
  const int rows = u.size[1] > 0 ? int(u.size[1]) : 0;
  const float rowHeight = u.spanY[1] / float(rows);  // frame heights per texel row
  const int shift = 4;
  const float dt = shift * rowHeight * u.freq / 10.0f;

  renderTurbulence(u);
  const std::vector<float> before = readTurbulence();
  u.time += dt;
  renderTurbulence(u);
  const std::vector<float> after = readTurbulence();

  const int w = turbulence.color.width;
  // Mean absolute difference between `after` at row y and `before` at row y - dy, channel ch.
  auto mismatch = [&](int ch, int dy) {
    double sum = 0.0;
    int n = 0;
    for (int y = shift + 1; y < rows - shift - 1; ++y) {
      for (int x = 0; x < w; ++x) {
        const float a = after[(size_t(y) * w + x) * 4 + ch];
        const float b = before[(size_t(y - dy) * w + x) * 4 + ch];
        sum += static_cast<double>(std::fabs(a - b));
        ++n;
      }
    }
    return sum / n;
  };
  // Rising (R): what was at row y - shift is now at row y.
  EXPECT_LT(mismatch(0, shift), 0.02);
  EXPECT_GT(mismatch(0, -shift), 0.2);
  // Falling (B): what was at row y + shift is now at row y.
  EXPECT_LT(mismatch(2, -shift), 0.02);
  EXPECT_GT(mismatch(2, shift), 0.2);
}

}  // namespace
}  // namespace plumora::test
