// The effect clock on the GPU over weeks: the shaders' clock wraps every 64 effect seconds and
// hands what it took out to the noise lattices as shifts, which repeat every 16384 cells. Neither
// wrap may show: the turbulence and the finished picture change from one frame to the next across a
// wrap (also where the shaders' clock used to wrap, and on day 30) as much as between any two
// frames of the first minute, and shifting a noise by whole lattice periods changes nothing.
#include <cmath>
#include <vector>

#include "ink_fields_fixture.h"

namespace plumora::test {
namespace {

// One frame at the default "Flow Speed" (0.6) and 60 frames a second, effect seconds.
constexpr double kStep = 0.6 / 60.0;

// Effect time half a frame before the wrap that ends the 64-second period holding t.
double beforeWrapNear(double t) {
  return (std::floor(t / kShaderTimePeriod) + 1.0) * kShaderTimePeriod - 0.5 * kStep;
}

class ClockWrapTest : public InkPassFixture {
 protected:
  void SetUp() override {
    InkPassFixture::SetUp();
    if (HasFatalFailure()) return;
    // Two boxes, one per line, so both inks and the droplets around them show.
    LetterMask m(kW, kH);
    m.paint(0.25f, [](float x, float y) { return x > 16 && x < 44 && y > 14 && y < 30; });
    m.paint(0.75f, [](float x, float y) { return x > 52 && x < 80 && y > 14 && y < 30; });
    uploadFields(m);
  }

  // Both directions of turbulence at effect time t.
  std::vector<float> turbulenceAt(double t) {
    TurbUniforms u = defaultTurb(t);
    u.dir = 2;
    renderTurbulence(u);
    return readTurbulence();
  }

  // The picture at effect time t, ink in both directions, droplets dense.
  std::vector<uint8_t> pictureAt(double t) {
    TurbUniforms tu = defaultTurb(t);
    tu.dir = 2;
    MainUniforms mu = plainMain(tu, t);
    mu.drops = 1.0f;
    const float lineY[4] = {14.0f / kH, 30.0f / kH, 14.0f / kH, 30.0f / kH};
    std::copy(lineY, lineY + 4, mu.lineY);
    return composite(tu, mu);
  }

  // Mean absolute difference of two textures.
  static double meanDifference(const std::vector<float>& a, const std::vector<float>& b) {
    double sum = 0.0;
    for (size_t i = 0; i < a.size(); ++i) sum += std::fabs(double(a[i]) - double(b[i]));
    return sum / double(a.size());
  }

  // Pixels of two pictures with some channel more than 1 apart.
  static int changedPixels(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    int n = 0;
    for (size_t i = 0; i < a.size(); i += 4) {
      bool changed = false;
      for (size_t c = 0; c < 4; ++c)
        changed = changed || std::abs(int(a[i + c]) - int(b[i + c])) > 1;
      n += changed ? 1 : 0;
    }
    return n;
  }
};

TEST_F(ClockWrapTest, FramesAcrossAWrapStepLikeFramesOfTheFirstMinute) {
  const double reference = meanDifference(turbulenceAt(1.0), turbulenceAt(1.0 + kStep));
  const int referencePixels = changedPixels(pictureAt(1.0), pictureAt(1.0 + kStep));
  ASSERT_GT(reference, 0.0);
  const struct {
    const char* what;
    double time;
  } cases[] = {
      {"the first wrap", beforeWrapNear(1.0)},
      {"where the shaders' clock used to wrap", 8000.0 - 0.5 * kStep},
      {"a wrap on day 30", beforeWrapNear(30.0 * 86400.0 * 0.6)},
      {"day 30 between wraps", 30.0 * 86400.0 * 0.6 + 17.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const double step = meanDifference(turbulenceAt(c.time), turbulenceAt(c.time + kStep));
    const int pixels = changedPixels(pictureAt(c.time), pictureAt(c.time + kStep));
    // A wrap that showed would swap the whole pattern: about five times the step of a frame.
    EXPECT_GT(step, 0.7 * reference);
    EXPECT_LT(step, 1.4 * reference);
    EXPECT_GT(pixels, referencePixels / 2);
    EXPECT_LT(pixels, 2 * referencePixels);
  }
}

TEST_F(ClockWrapTest, WholeLatticePeriodsChangeNothing) {
  const double t = beforeWrapNear(30.0 * 86400.0 * 0.6) + kStep;  // shifts far from 0
  TurbUniforms u = defaultTurb(t);
  u.dir = 2;
  renderTurbulence(u);
  const std::vector<float> plain = readTurbulence();
  // Another representative of every shift: one period towards the other end of the range.
  const auto other = [](float& s) { s += s > 0.0f ? -16384.0f : 16384.0f; };
  for (float& s : u.timeShifts.warpT) other(s);
  for (float& s : u.timeShifts.warpTX) other(s);
  for (float& s : u.timeShifts.sum1T) other(s);
  for (float& s : u.timeShifts.sum2T) other(s);
  renderTurbulence(u);
  const std::vector<float> shifted = readTurbulence();
  double worst = 0.0;
  for (size_t i = 0; i < plain.size(); ++i) {
    worst = std::max(worst, std::fabs(double(plain[i]) - double(shifted[i])));
  }
  // Only the float rounding of coordinates up to 24576 cells remains: a few hundredths of a
  // frame's step on average.
  const double step = meanDifference(plain, turbulenceAt(t + kStep));
  EXPECT_LT(meanDifference(plain, shifted), 0.05 * step);
  EXPECT_LT(worst, 0.5 * step);

  // The composite's own noises: column profiles and droplets.
  const TurbUniforms tu = u;
  MainUniforms mu = plainMain(tu, t);
  mu.drops = 1.0f;
  const std::vector<uint8_t> picture = composite(tu, mu);
  other(mu.timeShifts.streamT[0]);
  other(mu.timeShifts.streamT[1]);
  other(mu.timeShifts.dropT);
  EXPECT_EQ(changedPixels(picture, composite(tu, mu)), 0);
  // The picture does depend on them: half a droplet cell, or a tenth of a column-profile cell.
  MainUniforms moved = mu;
  moved.timeShifts.dropT += 0.5f;
  EXPECT_GT(changedPixels(picture, composite(tu, moved)), 0);
  moved = mu;
  moved.timeShifts.streamT[0] += 0.1f;
  EXPECT_GT(changedPixels(picture, composite(tu, moved)), 0);
}

}  // namespace
}  // namespace plumora::test
