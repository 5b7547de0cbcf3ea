// The composite pass on small frames with hand-made fields: background, premultiplied output,
// the plain letters without ink, grain, outline mode, the neon glow and counters kept free of ink.
#include <cmath>
#include <set>
#include <vector>

#include "ink_fields_fixture.h"

namespace plumora::test {
namespace {

// Frame (96 x 64) with a Line 1 box at x 20..44 and a Line 2 box at x 56..80, both y 16..36.
class CompositeTest : public InkPassFixture {
 protected:
  static constexpr int kBoxBottom = 16;
  static constexpr int kBoxTop = 36;

  void SetUp() override {
    InkPassFixture::SetUp();
    if (HasFatalFailure()) {
      return;
    }
    LetterMask m(kW, kH);
    m.paint(0.25f,
            [](float x, float y) { return x > 20 && x < 44 && y > kBoxBottom && y < kBoxTop; });
    m.paint(0.75f,
            [](float x, float y) { return x > 56 && x < 80 && y > kBoxBottom && y < kBoxTop; });
    uploadFields(m);
    tu = defaultTurb();
    mu = plainMain(tu);
    const float lineY[4] = {kBoxBottom / float(kH), kBoxTop / float(kH), kBoxBottom / float(kH),
                            kBoxTop / float(kH)};
    std::copy(lineY, lineY + 4, mu.lineY);
    mu.contourAxis = kBoxTop / float(kH) + 0.01f;
  }

  // Tells whether pixel (x, y) has the colour c (0..1 per channel) with alpha 1, give or take the
  // soft edge of a stroke (5 %).
  static bool is(const std::vector<uint8_t>& px, int x, int y, const float (&c)[3]) {
    const uint8_t* p = pixelAt(px, kW, x, y);
    for (int i = 0; i < 3; ++i) {
      if (std::abs(int(p[i]) - int(std::lround(c[i] * 255.0f))) > 12) {
        return false;
      }
    }
    return p[3] == 255;
  }

  // Counts pixels of colour c inside the rectangle [x0, x1) x [y0, y1).
  static int count(const std::vector<uint8_t>& px, int x0, int x1, int y0, int y1,
                   const float (&c)[3]) {
    int n = 0;
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) {
        n += is(px, x, y, c) ? 1 : 0;
      }
    }
    return n;
  }

  static void expectPremultiplied(const std::vector<uint8_t>& px) {
    int bad = 0;
    for (size_t i = 0; i < px.size(); i += 4) {
      bad += (px[i] > px[i + 3] || px[i + 1] > px[i + 3] || px[i + 2] > px[i + 3]) ? 1 : 0;
    }
    EXPECT_EQ(bad, 0) << "pixels with a colour channel above alpha";
  }

  TurbUniforms tu;
  MainUniforms mu;
  const float (&bg)[3] = mu.colors[0];
  const float (&text1)[3] = mu.colors[1];
  const float (&text2)[3] = mu.colors[2];
  const float (&ink1)[3] = mu.colors[3];
  const float (&mirText)[3] = mu.colors[7];
};

TEST_F(CompositeTest, TransparentBackgroundIsEmptyAwayFromTheTitleAndAlwaysPremultiplied) {
  mu.transparent = 1;
  mu.grain = 0.8f;
  mu.gloss = 1.2f;
  const std::vector<uint8_t> px = composite(tu, mu);
  expectPremultiplied(px);
  // Rising ink only: nothing below the letters, not even paper or grain.
  int nonZero = 0;
  for (int y = 0; y < kBoxBottom - 4; ++y) {
    for (int x = 0; x < kW; ++x) {
      const uint8_t* p = pixelAt(px, kW, x, y);
      nonZero += (p[0] | p[1] | p[2] | p[3]) != 0 ? 1 : 0;
    }
  }
  EXPECT_EQ(nonZero, 0);
  EXPECT_EQ(pixelAt(px, kW, 32, 26)[3], 255) << "the letter itself is opaque";

  // Every copy on: still premultiplied.
  mu.mirror = 1;
  mu.contourOn = 1;
  mu.contours = 1.0f;
  mu.ghost = 1.0f;
  mu.neonGlow = 1;
  expectPremultiplied(composite(tu, mu));
}

TEST_F(CompositeTest, NoInkSettingsGiveThePlainLetters) {
  mu.dir = 3;
  const std::vector<uint8_t> plain = composite(tu, mu);
  EXPECT_TRUE(is(plain, 32, 26, text1));
  EXPECT_TRUE(is(plain, 68, 26, text2));
  EXPECT_TRUE(is(plain, 32, 50, bg));
  EXPECT_EQ(count(plain, 0, kW, 0, kH, ink1), 0);

  struct Case {
    const char* what;
    float reveal;
    float splash;
  };
  for (const Case& c : {Case{"Reveal 0", 0.0f, 0.275f}, Case{"Splash Height 0", 1.0f, 0.0f}}) {
    SCOPED_TRACE(c.what);
    mu.dir = 0;
    mu.reveal = c.reveal;
    mu.splash = c.splash;
    EXPECT_EQ(composite(tu, mu), plain);
  }

  // The same frame with ink shows some: the cases above were not vacuous.
  mu.reveal = 1.0f;
  mu.splash = 0.275f;
  mu.thresh = 0.0f;
  EXPECT_GT(count(composite(tu, mu), 20, 44, kBoxTop, kH, ink1), 10);
}

TEST_F(CompositeTest, GrainZeroRemovesPaperAndGrain) {
  const float grey[3] = {0.5f, 0.5f, 0.5f};
  std::copy(grey, grey + 3, mu.colors[0]);
  auto backgroundShades = [&](float grain) {
    mu.grain = grain;
    const std::vector<uint8_t> px = composite(tu, mu);
    std::set<int> shades;
    for (int y = 0; y < kBoxBottom - 4; ++y) {
      for (int x = 0; x < kW; ++x) {
        shades.insert(pixelAt(px, kW, x, y)[0]);
      }
    }
    return shades;
  };
  EXPECT_EQ(backgroundShades(0.0f), std::set<int>{128});
  EXPECT_GT(backgroundShades(0.8f).size(), 8u);
}

TEST_F(CompositeTest, OutlineModeDrawsOnlyLinesInTheirLinesColours) {
  mu.outline = 1;
  mu.dir = 3;
  std::vector<uint8_t> px = composite(tu, mu);
  EXPECT_TRUE(is(px, 32, 26, bg)) << "inside of a Line 1 letter stays empty";
  EXPECT_TRUE(is(px, 68, 26, bg)) << "inside of a Line 2 letter stays empty";
  EXPECT_GT(count(px, 18, 46, 14, 38, text1), 40) << "Line 1 outline";
  EXPECT_GT(count(px, 54, 82, 14, 38, text2), 40) << "Line 2 outline";
  EXPECT_EQ(count(px, 54, 82, 14, 38, text1), 0);

  // The mirror copy is outlined in its own colour. Axis 0.6875 reflects rows 16..36 to 52..72 and
  // x reverses, so the copy's Line 2 box lies at x 16..40 with its bottom edge on row 52.
  mu.mirror = 1;
  mu.mirrorAxis = 0.6875f;
  px = composite(tu, mu);
  EXPECT_GT(count(px, 14, 42, 48, 56, mirText), 15);
  EXPECT_TRUE(is(px, 32, 26, bg));

  // With ink, the letters are still never filled.
  mu.mirror = 0;
  mu.dir = 0;
  px = composite(tu, mu);
  EXPECT_TRUE(is(px, 32, 24, bg));
  EXPECT_TRUE(is(px, 68, 24, bg));
}

TEST_F(CompositeTest, NeonGlowRaisesAlphaAroundLettersOnTransparentBackground) {
  mu.transparent = 1;
  mu.dir = 3;
  mu.linePx = 1.0f;  // as at this frame height: the glow spreads about 8 px
  auto picture = [&](int neonGlow, int outline) {
    mu.neonGlow = neonGlow;
    mu.outline = outline;
    const std::vector<uint8_t> px = composite(tu, mu);
    expectPremultiplied(px);
    return px;
  };
  auto alphaBeside = [&](const std::vector<uint8_t>& px) {
    return int(pixelAt(px, kW, 32, kBoxBottom - 4)[3]);  // 4 px below a Line 1 letter
  };
  EXPECT_EQ(alphaBeside(picture(0, 0)), 0);
  const std::vector<uint8_t> neon = picture(1, 0);
  EXPECT_GT(alphaBeside(neon), 8);
  EXPECT_LT(alphaBeside(neon), 255);
  EXPECT_GT(alphaBeside(picture(1, 1)), 8) << "the glow is drawn in outline mode too";

  // The glow comes from the lines drawn: none where no line is near (no haze box)...
  EXPECT_EQ(pixelAt(neon, kW, 1, kH - 1)[3], 0) << "far from every line";
  // ...and the two lines' glow colours blend between them instead of splitting hard.
  const uint8_t* between = pixelAt(neon, kW, 50, 26);
  EXPECT_GT(between[1], 0) << "Line 2's glow colour (orange) reaches the gap";
  EXPECT_GT(between[2], 0) << "Line 1's glow colour (magenta) reaches the gap";
}

// Rising ink never fills the hole of an O: a letter of the same line lies above every point of it.
TEST_F(CompositeTest, RisingInkStaysOutOfCounters) {
  LetterMask ring(kW, kH);
  ring.paint(0.25f, [](float x, float y) {
    const float r = std::hypot(x - 48.0f, y - 26.0f);
    return r > 7.0f && r < 14.0f;
  });
  uploadFields(ring);
  mu.thresh = -5.0f;  // ink wherever the open side lets it
  mu.drops = 0.0f;
  const std::vector<uint8_t> px = composite(tu, mu);
  int notBackground = 0;
  for (int y = 20; y < 33; ++y) {
    for (int x = 42; x < 55; ++x) {
      if (std::hypot(x + 0.5f - 48.0f, y + 0.5f - 26.0f) < 5.0f) {
        notBackground += is(px, x, y, bg) ? 0 : 1;
      }
    }
  }
  EXPECT_EQ(notBackground, 0) << "pixels of the hole that are not background";
  EXPECT_GT(count(px, 36, 60, 42, kH, ink1), 20) << "ink rises above the ring";
}

// A mark above the cap top (an accent) keeps a rim of background against the ink around it, so it
// stays readable where ink and letters share a colour; the ink still rises around and above it.
TEST_F(CompositeTest, MarksAboveTheCapKeepARimOfBackground) {
  LetterMask m(kW, kH);
  m.paint(0.25f,
          [](float x, float y) { return x > 20 && x < 44 && y > kBoxBottom && y < kBoxTop; });
  m.paint(0.25f, [](float x, float y) { return x > 28 && x < 36 && y > 42 && y < 46; });
  uploadFields(m);
  mu.thresh = -5.0f;  // ink wherever the open side lets it
  mu.drops = 0.0f;
  const std::vector<uint8_t> px = composite(tu, mu);
  EXPECT_TRUE(is(px, 32, 44, text1)) << "the mark itself";
  for (int x = 28; x < 36; ++x) EXPECT_TRUE(is(px, x, 46, bg)) << "rim above the mark at x " << x;
  for (int y = 42; y < 46; ++y) {
    EXPECT_TRUE(is(px, 27, y, bg)) << "rim left of the mark at y " << y;
    EXPECT_TRUE(is(px, 36, y, bg)) << "rim right of the mark at y " << y;
  }
  EXPECT_GT(count(px, 20, 44, 50, kH, ink1), 40) << "ink rises above the mark";
  EXPECT_GT(count(px, 20, 27, 38, 46, ink1), 10) << "ink rises beside the mark";
}

}  // namespace
}  // namespace plumora::test
