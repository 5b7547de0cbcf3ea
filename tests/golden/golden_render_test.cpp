// Golden renders: small deterministic pictures of the built module (fixed time step, fixed seed),
// one per style plus mirror, outline, both ink directions, a transparent background and cases of
// small features (full droplets, the thinnest strokes, large letter tops, the neon glow on fills,
// accents above and below, Central European and Cyrillic letters), compared with reference PNGs
// in tests/golden/images. Mesa's software renderer draws them exactly the same on every run, so
// the comparison is exact up to one step of 8-bit rounding per channel: a few wrong pixels are a
// changed look. (The Windows run compares the DLL with the Linux module under its own, looser
// rule: two compilers, two GL front ends.)
//
// Refresh the references only on purpose, after looking at the new pictures:
//   PLUMORA_UPDATE_GOLDEN=1 build/tests/plumora_golden_tests
// On a mismatch the actual picture is written beside the build as <name>.actual.png.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "host/headless_gl.h"
#include "host/plugin_module.h"
#include "support/golden_png.h"

namespace plumora::test {
namespace {

constexpr int kWidth = 320;  // px
constexpr int kHeight = 180;
constexpr int kFrames = 24;  // at the fixed step of 1/60 s: 0.4 s of animation

const std::string kImageDir = std::string(PLUMORA_SOURCE_DIR) + "/tests/golden/images/";

// Tolerance per RGBA channel in 0..255: one step of rounding, on any number of pixels.
constexpr int kMaxChannelDifference = 1;

// Grain is off except in "paper_ink": it is deterministic, but its noise would make every
// reference PNG large.
struct GoldenCase {
  const char* name;
  std::vector<std::pair<const char*, float>> params;  // parameter name, value in its own units
  const char* line1 = nullptr;                        // title texts; the defaults when null
  const char* line2 = nullptr;
};

class GoldenRenderTest : public ::testing::TestWithParam<GoldenCase> {
 protected:
  static void SetUpTestSuite() {
    // Read once per process by the module: must be set before it loads.
    setenv("ZARUV_FIXED_DT", "0.016666667", 1);
    gl = std::make_unique<fx::host::HeadlessGl>();
    ASSERT_TRUE(gl->create(kWidth, kHeight)) << "no headless GL 4.1 context: " << gl->error();
    module = std::make_unique<fx::host::PluginModule>();
    ASSERT_TRUE(module->load(PLUMORA_MODULE_PATH)) << module->error();
    ASSERT_TRUE(module->initialise());
    for (std::uint32_t i = 0; i < module->parameterCount(); ++i) {
      if (const char* name = module->parameterName(i)) {
        indexOf[name] = i;
      }
    }
  }

  static void TearDownTestSuite() {
    if (module && module->loaded()) {
      module->deinitialise();
    }
    module.reset();
    gl.reset();
  }

  // Renders the case in a fresh instance and returns the picture, rows top-down.
  std::vector<std::uint8_t> render(const GoldenCase& c) {
    std::vector<std::uint8_t> rgba;
    const FFGLViewportStruct viewport{0, 0, kWidth, kHeight};
    const std::uint64_t instance = module->instantiate(viewport);
    EXPECT_NE(instance, 0u) << "instantiation failed";
    if (instance == 0) {
      return rgba;
    }
    const std::pair<const char*, const char*> texts[] = {{"Line 1", c.line1}, {"Line 2", c.line2}};
    for (const auto& [name, text] : texts) {
      if (text != nullptr) {
        EXPECT_TRUE(module->setParameterText(instance, indexOf[name], text)) << name;
      }
    }
    for (const auto& [name, value] : c.params) {
      const auto it = indexOf.find(name);
      EXPECT_NE(it, indexOf.end()) << "no parameter " << name;
      if (it != indexOf.end()) {
        EXPECT_TRUE(module->setParameter(instance, it->second, value)) << name;
      }
    }
    gl->clearHost(0.3f, 0.6f, 0.9f, 1.0f);  // a host picture the frame must replace entirely
    for (int i = 0; i < kFrames; ++i) {
      EXPECT_TRUE(module->processFrame(instance, gl->framebuffer()));
    }
    EXPECT_TRUE(gl->readPixels(rgba, true));
    module->deinstantiate(instance);
    return rgba;
  }

  static inline std::unique_ptr<fx::host::HeadlessGl> gl;
  static inline std::unique_ptr<fx::host::PluginModule> module;
  static inline std::map<std::string, std::uint32_t> indexOf;
};

// How far a picture is from a reference of the same size.
struct Difference {
  int worst = 0;      // largest channel difference, 0..255
  size_t pixels = 0;  // pixels with a channel off by more than kMaxChannelDifference
  int firstX = -1;    // the first such pixel, rows top-down
  int firstY = -1;
  bool within = false;  // no pixel beyond the tolerance
};

Difference compare(const std::vector<std::uint8_t>& actual,
                   const std::vector<std::uint8_t>& expected) {
  Difference d;
  for (size_t p = 0; p < actual.size(); p += 4) {
    int worst = 0;
    for (size_t ch = 0; ch < 4; ++ch) {
      worst = std::max(worst, std::abs(int(actual[p + ch]) - int(expected[p + ch])));
    }
    d.worst = std::max(d.worst, worst);
    if (worst > kMaxChannelDifference) {
      if (d.pixels == 0) {
        d.firstX = int(p / 4) % kWidth;
        d.firstY = int(p / 4) / kWidth;
      }
      ++d.pixels;
    }
  }
  d.within = d.pixels == 0;
  return d;
}

bool readReference(const std::string& name, std::vector<std::uint8_t>& rgba) {
  int w = 0;
  int h = 0;
  return readPng(kImageDir + name + ".png", rgba, w, h) && w == kWidth && h == kHeight;
}

TEST_P(GoldenRenderTest, MatchesReference) {
  const GoldenCase& c = GetParam();
  const std::vector<std::uint8_t> actual = render(c);
  ASSERT_EQ(actual.size(), size_t(kWidth) * kHeight * 4);
  const std::string reference = kImageDir + c.name + ".png";

  if (const char* update = std::getenv("PLUMORA_UPDATE_GOLDEN"); update && *update == '1') {
    ASSERT_TRUE(writePng(reference, actual, kWidth, kHeight)) << reference;
    GTEST_SKIP() << "reference written: " << reference;
  }

  std::vector<std::uint8_t> expected;
  ASSERT_TRUE(readReference(c.name, expected))
      << "missing or mis-sized reference " << reference << " (PLUMORA_UPDATE_GOLDEN=1 writes it)";
  const Difference d = compare(actual, expected);
  if (!d.within) {
    writePng(std::string(c.name) + ".actual.png", actual, kWidth, kHeight);
  }
  EXPECT_TRUE(d.within) << c.name << ": " << d.pixels << " pixels off by more than "
                        << kMaxChannelDifference << " (worst " << d.worst << ", first at "
                        << d.firstX << ", " << d.firstY << "; actual written to " << c.name
                        << ".actual.png)";
}

// The tolerance must see a changed look, down to small ones: another seed, another Line 2 colour
// (the two styles differ in little else), strokes instead of fills, a few droplets fewer, ink a
// hair lower, fainter one-pixel contour lines.
TEST_F(GoldenRenderTest, ToleranceRejectsAChangedLook) {
  struct Case {
    const char* reference;
    GoldenCase changed;
  };
  const Case cases[] = {
      {"mono_splash", {"another seed", {{"Grain", 0}, {"Style", 0}, {"Seed", 7}}}},
      {"mono_splash", {"custom style", {{"Grain", 0}, {"Style", 7}}}},
      {"gold", {"outline only", {{"Grain", 0}, {"Style", 4}, {"Outline Only", 1}}}},
      {"droplets_full", {"fewer droplets", {{"Grain", 0}, {"Style", 0}, {"Droplets", 0.97f}}}},
      {"mono_splash",
       {"ink a hair lower", {{"Grain", 0}, {"Style", 0}, {"Splash Height", 0.495f}}}},
      {"thin_strokes",
       {"fainter contour lines",
        {{"Grain", 0}, {"Style", 6}, {"Line Width", 0}, {"Contour Lines", 0.6f}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.changed.name);
    std::vector<std::uint8_t> expected;
    ASSERT_TRUE(readReference(c.reference, expected)) << c.reference;
    const std::vector<std::uint8_t> actual = render(c.changed);
    ASSERT_EQ(actual.size(), expected.size());
    const Difference d = compare(actual, expected);
    EXPECT_FALSE(d.within) << d.pixels << " pixels differ";
  }
}

// A title too long for the frame at any "Size" from 0.13 up.
constexpr const char* kLongLine1 = "THE LONGEST TITLE OF THE NIGHT";
constexpr const char* kLongLine2 = "AND ITS SECOND LINE";

// A title shrunk to fit the frame draws the same letters whatever "Size" asked, and the ink
// follows the letters drawn: the same picture.
TEST_F(GoldenRenderTest, TheSameDrawnLettersDrawTheSameInkWhateverSizeAsked) {
  const GoldenCase asked013{
      "Size 0.13", {{"Grain", 0}, {"Style", 0}, {"Size", 0.13f}}, kLongLine1, kLongLine2};
  const GoldenCase asked040{
      "Size 0.4", {{"Grain", 0}, {"Style", 0}, {"Size", 0.4f}}, kLongLine1, kLongLine2};
  const std::vector<std::uint8_t> a = render(asked013);
  const std::vector<std::uint8_t> b = render(asked040);
  ASSERT_EQ(a.size(), b.size());
  const Difference d = compare(a, b);
  EXPECT_TRUE(d.within) << d.pixels << " pixels differ (worst " << d.worst << ")";
}

const GoldenCase kCases[] = {
    {"mono_splash", {{"Grain", 0}, {"Style", 0}}},
    {"red_outline", {{"Grain", 0}, {"Style", 1}}},
    {"acid_duo", {{"Grain", 0}, {"Style", 2}}},
    {"blood", {{"Grain", 0}, {"Style", 3}}},
    {"gold", {{"Grain", 0}, {"Style", 4}}},
    {"neon_outline", {{"Grain", 0}, {"Style", 5}}},
    {"paper_ink", {{"Style", 6}}},
    {"custom", {{"Grain", 0}, {"Style", 7}}},
    {"mirror", {{"Grain", 0}, {"Style", 0}, {"Mirror Copy", 1}}},
    {"outline", {{"Grain", 0}, {"Style", 4}, {"Outline Only", 1}}},
    {"down", {{"Grain", 0}, {"Style", 0}, {"Direction", 1}, {"Position Y", 0.6f}}},
    {"up_and_down", {{"Grain", 0}, {"Style", 3}, {"Direction", 2}, {"Position Y", 0.45f}}},
    {"transparent", {{"Grain", 0}, {"Style", 5}, {"Background", 1}}},
    // Small features the looks depend on.
    {"droplets_full", {{"Grain", 0}, {"Style", 0}, {"Droplets", 1}}},
    {"thin_strokes", {{"Grain", 0}, {"Style", 6}, {"Line Width", 0}, {"Contour Lines", 1}}},
    {"letter_tops", {{"Grain", 0}, {"Style", 3}, {"Size", 0.4f}, {"Position Y", 0.3f}}, "HE", ""},
    {"neon_fill", {{"Grain", 0}, {"Style", 5}, {"Outline Only", 2}, {"Mirror Copy", 2}}},
    // The ink follows the letters drawn: a title shrunk to fit (its ink as at Size 0.13) and one
    // of 12-pixel caps.
    {"long_title_large", {{"Grain", 0}, {"Style", 0}, {"Size", 0.4f}}, kLongLine1, kLongLine2},
    {"small_title", {{"Grain", 0}, {"Style", 2}, {"Size", 0.07f}}},
    {"accents", {{"Grain", 0}, {"Style", 0}, {"Font", 2}}, "CAFÉ DÉJÀ", "ÅÖÜÑ"},
    {"down_accents",
     {{"Grain", 0}, {"Style", 2}, {"Direction", 1}, {"Font", 4}, {"Position Y", 0.6f}},
     "ĐẠỤ ỌỊ",
     "ÇĘ ẸỴ"},
    // Letters beyond Western Europe, ink falling so the marks above stay clear: stroke, acute, dot,
    // double acute, cedilla and a typed İ in Inter Black; Cyrillic diaeresis and upturn in
    // Montserrat Black Italic. Typed small (but the İ), drawn as capitals.
    {"central_european",
     {{"Grain", 0}, {"Style", 0}, {"Font", 1}, {"Direction", 1}, {"Position Y", 0.6f}},
     "łódź żółw",
     "őrült ŞİŞ"},
    {"cyrillic",
     {{"Grain", 0}, {"Style", 4}, {"Font", 6}, {"Direction", 1}, {"Position Y", 0.6f}},
     "київ",
     "ґанок їжак"},
};

INSTANTIATE_TEST_SUITE_P(Looks, GoldenRenderTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<GoldenCase>& param) {
                           return std::string(param.param.name);
                         });

}  // namespace
}  // namespace plumora::test
