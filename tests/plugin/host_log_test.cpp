// The host's log through the built module, as a GUI host sees it: a counting log callback hears
// one line per started instance and nothing per frame, and a shader that cannot be built reaches
// it with its build log, once however often the host retries.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include "plugin_fixture.h"

namespace {

using plumora::test::GlModuleTest;
using plumora::test::ModuleTest;

// The lines the module sent to the host's log (the sink may be called from any thread).
std::mutex linesMutex;
std::vector<std::string> lines;

void countingSink(const char* text) {
  std::lock_guard<std::mutex> lock(linesMutex);
  lines.emplace_back(text != nullptr ? text : "(null)");
}

std::vector<std::string> sentLines() {
  std::lock_guard<std::mutex> lock(linesMutex);
  return lines;
}

int countStartingWith(const std::vector<std::string>& all, const std::string& prefix) {
  int n = 0;
  for (const std::string& line : all) n += line.rfind(prefix, 0) == 0 ? 1 : 0;
  return n;
}

class HostLogTest : public GlModuleTest {
 protected:
  void SetUp() override {
    GlModuleTest::SetUp();
    std::lock_guard<std::mutex> lock(linesMutex);
    lines.clear();
  }
  void TearDown() override {
    module.setLogCallback(nullptr);
    GlModuleTest::TearDown();
  }
};

TEST_F(HostLogTest, OneStartLinePerInstanceWithTheGlItGotAndNothingPerFrame) {
  module.setLogCallback(&countingSink);
  const std::uint64_t first = instantiate();
  ASSERT_NE(first, 0u);
  const std::vector<std::string> afterStart = sentLines();
  ASSERT_EQ(afterStart.size(), 1u);
  const std::string expected = "[REZOV] instance started on GL 4.";
  EXPECT_EQ(afterStart[0].rfind(expected, 0), 0u) << afterStart[0];
  EXPECT_NE(afterStart[0].find("Core Profile"), std::string::npos) << afterStart[0];
  EXPECT_NE(afterStart[0].find(", renderer " + gl->renderer()), std::string::npos) << afterStart[0];

  for (int frame = 0; frame < 10; ++frame) {
    ASSERT_TRUE(module.setTime(first, frame / 60.0));
    ASSERT_TRUE(module.processFrame(first, gl->framebuffer()));
  }
  const std::uint64_t second = instantiate();
  ASSERT_NE(second, 0u);
  ASSERT_TRUE(module.processFrame(second, gl->framebuffer()));
  EXPECT_TRUE(module.deinstantiate(first));
  EXPECT_TRUE(module.deinstantiate(second));
  const std::vector<std::string> all = sentLines();
  EXPECT_EQ(all.size(), 2u);
  EXPECT_EQ(countStartingWith(all, "[REZOV] instance started on GL"), 2);
}

TEST_F(HostLogTest, NoSinkNoCallAndAClearedSinkHearsNothing) {
  module.setLogCallback(&countingSink);
  module.setLogCallback(nullptr);
  const std::uint64_t id = instantiate();
  ASSERT_NE(id, 0u);
  EXPECT_TRUE(module.processFrame(id, gl->framebuffer()));
  EXPECT_TRUE(module.deinstantiate(id));
  EXPECT_TRUE(sentLines().empty());
}

// A driver whose GLSL stops below 4.10 (Mesa told so by its own override variables) refuses every
// shader: the first build failure reaches the host's log with the compiler's log, then the failed
// start; a host that retries instantiation adds nothing. Mesa reads the variables when the process
// first opens its display, so the test runs itself again in a fresh process that starts with them.
constexpr const char* kFreshProcess = "PLUMORA_SHADER_FAILURE_PROCESS";

std::string thisProgram() {
  char path[4096] = {};
  const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
  return n > 0 ? std::string(path, static_cast<std::size_t>(n)) : std::string();
}

TEST_F(ModuleTest, ShaderFailureReachesTheHostLogOnceHoweverOftenTheHostRetries) {
  if (std::getenv(kFreshProcess) == nullptr) {
    // Mesa's shader cache would remember the 4.10 sources as compiled by earlier runs.
    // Appended piece by piece: GCC 12 reports a false -Warray-bounds for the chain of + here.
    std::string command = kFreshProcess;
    command +=
        "=1 MESA_SHADER_CACHE_DISABLE=true MESA_GL_VERSION_OVERRIDE=4.1 "
        "MESA_GLSL_VERSION_OVERRIDE=400 '";
    command += thisProgram();
    command += "' --gtest_filter=ModuleTest.ShaderFailure* 2>&1";
    std::FILE* child = ::popen(command.c_str(), "r");
    ASSERT_NE(child, nullptr);
    std::string output;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, child)) output += buffer;
    EXPECT_EQ(::pclose(child), 0) << output;
    EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
    return;
  }

  fx::host::HeadlessGl gl;
  ASSERT_TRUE(gl.create(32, 18)) << "no headless GL context: " << gl.error();
  module.setLogCallback(&countingSink);
  const FFGLViewportStruct viewport{0, 0, 32, 18};
  testing::internal::CaptureStderr();
  for (int attempt = 0; attempt < 5; ++attempt) {
    EXPECT_EQ(module.instantiate(viewport), 0u) << "attempt " << attempt;
  }
  const std::string errors = testing::internal::GetCapturedStderr();
  module.setLogCallback(nullptr);

  const std::vector<std::string> all = sentLines();
  ASSERT_EQ(all.size(), 2u) << testing::PrintToString(all);
  EXPECT_EQ(all[0].rfind("[REZOV] shader ink_mask failed:\n", 0), 0u) << all[0];
  EXPECT_NE(all[0].find("GLSL 4.10 is not supported"), std::string::npos) << all[0];
  EXPECT_EQ(all[1].rfind("[REZOV] instance could not start on GL 4.1", 0), 0u) << all[1];
  EXPECT_NE(all[1].find(": its GPU resources could not be created"), std::string::npos) << all[1];
  // Standard error keeps the build log of every attempt and the failed start once.
  std::size_t shaderMessages = 0;
  for (std::size_t at = errors.find("[REZOV] shader ink_mask failed:"); at != std::string::npos;
       at = errors.find("[REZOV] shader ink_mask failed:", at + 1)) {
    ++shaderMessages;
  }
  EXPECT_EQ(shaderMessages, 5u) << errors;
  std::size_t startMessages = 0;
  for (std::size_t at = errors.find(all[1] + "\n"); at != std::string::npos;
       at = errors.find(all[1] + "\n", at + 1)) {
    ++startMessages;
  }
  EXPECT_EQ(startMessages, 1u) << errors;
}

}  // namespace
