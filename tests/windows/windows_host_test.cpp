// The DLL in a Windows host process: a WGL 4.1 core context, Plumora.dll loaded with LoadLibrary
// (so the module finds its GL entry points through wglGetProcAddress and opengl32.dll itself),
// frames drawn in a real host's call order with the host-state check, and deterministic pictures
// compared with the Linux module's pictures of the same settings (PLUMORA_LINUX_FRAMES_DIR).
//
// Every picture drawn here is written to PLUMORA_WINDOWS_OUT_DIR (default: the working folder) as
// windows_<name>.png, so a person can look at what the DLL drew.
#include <gtest/gtest.h>

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "frame_cases.h"
#include "golden/support/golden_png.h"
#include "host/frame_driver.h"
#include "host/headless_gl.h"
#include "host/host_state.h"
#include "host/plugin_module.h"

namespace plumora::test {
namespace {

// Returns the path of an output picture in PLUMORA_WINDOWS_OUT_DIR (or the working folder).
std::string outputPath(const std::string& name) {
  const char* dir = std::getenv("PLUMORA_WINDOWS_OUT_DIR");
  return (dir && *dir ? std::string(dir) + "/" : std::string()) + "windows_" + name + ".png";
}

// Counts the distinct RGBA values of a picture, up to `limit`.
std::size_t distinctColours(const std::vector<std::uint8_t>& rgba, std::size_t limit) {
  std::vector<std::uint32_t> seen;
  for (std::size_t p = 0; p + 3 < rgba.size() && seen.size() < limit; p += 4) {
    const std::uint32_t v = std::uint32_t(rgba[p]) | std::uint32_t(rgba[p + 1]) << 8 |
                            std::uint32_t(rgba[p + 2]) << 16 | std::uint32_t(rgba[p + 3]) << 24;
    if (std::find(seen.begin(), seen.end(), v) == seen.end()) seen.push_back(v);
  }
  return seen.size();
}

TEST(WindowsContext, IsAnOpenGl41CoreContextWithTheHostFramebuffer) {
  fx::host::HeadlessGl gl;
  ASSERT_TRUE(gl.create(64, 48)) << gl.error();
  GLint major = 0, minor = 0, profile = 0;
  glGetIntegerv(GL_MAJOR_VERSION, &major);
  glGetIntegerv(GL_MINOR_VERSION, &minor);
  glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &profile);
  EXPECT_GE(major * 10 + minor, 41) << "GL " << major << "." << minor << " on " << gl.renderer();
  EXPECT_NE(profile & GL_CONTEXT_CORE_PROFILE_BIT, 0) << "not a core profile";
  const GLubyte* version = glGetString(GL_VERSION);
  std::printf("[ context  ] %s on %s\n", version ? reinterpret_cast<const char*>(version) : "?",
              gl.renderer().c_str());

  // The host's own framebuffer round-trips a clear colour through read-back.
  gl.clearHost(1.0f, 0.5f, 0.0f, 1.0f);
  std::vector<std::uint8_t> rgba;
  ASSERT_TRUE(gl.readPixels(rgba));
  ASSERT_EQ(rgba.size(), 64u * 48u * 4u);
  EXPECT_EQ(rgba[0], 255);
  EXPECT_NEAR(rgba[1], 128, 1);
  EXPECT_EQ(rgba[2], 0);
  EXPECT_EQ(rgba[3], 255);
  EXPECT_EQ(fx::host::describeHostState({gl.framebuffer(), {0, 0, 64, 48}, 0}), "");

  // A second context (as a host with two outputs has) and destroy twice leave no trouble.
  fx::host::HeadlessGl second;
  ASSERT_TRUE(second.create(16, 16)) << second.error();
  second.destroy();
  second.destroy();
  ASSERT_TRUE(gl.makeCurrent());
  ASSERT_TRUE(gl.readPixels(rgba));
  EXPECT_EQ(rgba[0], 255);
}

TEST(WindowsModule, MissingDllIsAReadableErrorNotACrash) {
  fx::host::PluginModule module;
  EXPECT_FALSE(module.load(std::string(PLUMORA_SOURCE_DIR) + "/no/such/Plumora.dll"));
  EXPECT_NE(module.error().find("cannot load plug-in module"), std::string::npos) << module.error();
  EXPECT_FALSE(module.loaded());
}

// A host's whole session: start-up codes, instantiate with GL, frames with changed values, stop;
// the host GL state is checked after every call that may touch it.
TEST(WindowsFrames, HostSessionLeavesTheStateCleanAndDrawsTheTitle) {
  constexpr int kWidth = 480;  // px
  constexpr int kHeight = 270;
  fx::host::HeadlessGl gl;
  ASSERT_TRUE(gl.create(kWidth, kHeight)) << gl.error();
  fx::host::PluginModule module;
  ASSERT_TRUE(module.load(PLUMORA_MODULE_PATH)) << module.error();
  fx::host::FrameDriver driver(module, gl);
  ASSERT_TRUE(driver.start()) << driver.error();
  EXPECT_EQ(driver.parameters().size(), 44u);

  ASSERT_TRUE(driver.set("Style", "2"));
  for (int i = 0; i < 20; ++i) ASSERT_TRUE(driver.frame()) << driver.error();
  // Text and option changes mid-run rebuild the title and its fields.
  ASSERT_TRUE(driver.set("Line 1", "WINE"));
  ASSERT_TRUE(driver.set("Mirror Copy", "On"));
  for (int i = 0; i < 20; ++i) ASSERT_TRUE(driver.frame()) << driver.error();

  std::vector<std::uint8_t> rgba;
  ASSERT_TRUE(gl.readPixels(rgba));
  writePng(outputPath("session"), rgba, kWidth, kHeight);
  // A drawn title has edges, ink and background: far more than a flat fill's handful of colours.
  EXPECT_GT(distinctColours(rgba, 1000), 100u);

  driver.stop();
  std::string problems;
  for (const std::string& line : driver.stateProblems()) problems += line + "\n";
  EXPECT_EQ(problems, "");
  EXPECT_EQ(driver.framesDrawn(), 40u);
}

// Windows against Linux: every frame case drawn here must match the picture the Linux module drew
// of it (plumora_linux_frames, run just before with the same fixed step) within the golden tier's
// tolerance for float noise of the rasteriser and of two compilers.
constexpr double kMaxMeanDifference = 1.5;  // per RGBA channel in 0..255
constexpr int kLargeDifference = 40;
constexpr double kMaxLargeFraction = 0.004;  // of all pixels

class WindowsMatchesLinux : public ::testing::TestWithParam<FrameCase> {
 protected:
  static void SetUpTestSuite() {
    // Read by the module at its first frame; the DLL shares the process's C runtime environment.
    _putenv_s("ZARUV_FIXED_DT", kFixedStep);
    gl = std::make_unique<fx::host::HeadlessGl>();
    ASSERT_TRUE(gl->create(kFrameWidth, kFrameHeight)) << gl->error();
    module = std::make_unique<fx::host::PluginModule>();
    ASSERT_TRUE(module->load(PLUMORA_MODULE_PATH)) << module->error();
    ASSERT_TRUE(module->initialise());
  }

  static void TearDownTestSuite() {
    if (module && module->loaded()) module->deinitialise();
    module.reset();
    gl.reset();
    _putenv_s("ZARUV_FIXED_DT", "");  // removes it: later suites run on the real clock
  }

  static inline std::unique_ptr<fx::host::HeadlessGl> gl;
  static inline std::unique_ptr<fx::host::PluginModule> module;
};

TEST_P(WindowsMatchesLinux, SameSettingsSamePicture) {
  const FrameCase& c = GetParam();
  const char* linuxDir = std::getenv("PLUMORA_LINUX_FRAMES_DIR");
  ASSERT_TRUE(linuxDir && *linuxDir)
      << "PLUMORA_LINUX_FRAMES_DIR is not set: scripts/test-windows.sh draws the Linux pictures "
         "with plumora_linux_frames first";
  ASSERT_TRUE(module && gl);
  std::vector<std::uint8_t> actual;
  std::string error;
  EXPECT_TRUE(renderFrameCase(*module, *gl, c, actual, error)) << error;
  ASSERT_EQ(actual.size(), std::size_t(kFrameWidth) * kFrameHeight * 4);
  writePng(outputPath(c.name), actual, kFrameWidth, kFrameHeight);

  std::vector<std::uint8_t> reference;
  const std::string referencePath = std::string(linuxDir) + "/" + c.name + ".png";
  int w = 0, h = 0;
  ASSERT_TRUE(readPng(referencePath, reference, w, h)) << "no Linux picture " << referencePath;
  ASSERT_EQ(w, kFrameWidth);
  ASSERT_EQ(h, kFrameHeight);

  double sum = 0.0;
  std::size_t large = 0;
  int worstOverall = 0;
  for (std::size_t p = 0; p < actual.size(); p += 4) {
    int worst = 0;
    for (std::size_t ch = 0; ch < 4; ++ch) {
      const int d = std::abs(int(actual[p + ch]) - int(reference[p + ch]));
      sum += d;
      worst = std::max(worst, d);
    }
    worstOverall = std::max(worstOverall, worst);
    large += worst > kLargeDifference ? 1 : 0;
  }
  const double mean = sum / double(actual.size());
  const double largeFraction = double(large) / double(kFrameWidth * kFrameHeight);
  // Printed for every case: how close the two platforms really are.
  std::printf("[ compare  ] %s: mean difference %.4f, worst channel %d, %zu pixels over %d\n",
              c.name, mean, worstOverall, large, kLargeDifference);
  EXPECT_LE(mean, kMaxMeanDifference) << c.name << " (written to " << outputPath(c.name) << ")";
  EXPECT_LE(largeFraction, kMaxLargeFraction)
      << c.name << ": " << large << " pixels off by more than " << kLargeDifference;
}

INSTANTIATE_TEST_SUITE_P(Looks, WindowsMatchesLinux, ::testing::ValuesIn(frameCases()),
                         [](const ::testing::TestParamInfo<FrameCase>& param) {
                           return std::string(param.param.name);
                         });

}  // namespace
}  // namespace plumora::test
