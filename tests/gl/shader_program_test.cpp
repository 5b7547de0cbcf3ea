// ShaderProgram on the headless context: exact failure messages on stderr, the uniform cache and
// rebuilds.
#include <gtest/gtest.h>

#include <string>

#include "gl/gl_api.h"
#include "gl/shader_program.h"
#include "gl/support/gl_test.h"

namespace fx {
namespace {

using test::GlTest;

// The shader declares uGain and uses it in its output, so a successful build keeps it active: the
// tests expect a location of at least 0 when built and -1 after a failure.
constexpr const char* kGoodFragment =
    "#version 410 core\nuniform float uGain;\nout vec4 fragColor;\n"
    "void main() { fragColor = vec4(uGain); }\n";

class ShaderProgramTest : public GlTest {};

TEST_F(ShaderProgramTest, FailuresPrintTheExactMessageAndLeaveTheObjectEmpty) {
  struct Case {
    const char* what;
    const char* fragment;
    const char* name;
    const char* vertex;
    const char* format;  // expected message with %s for the name and the log
  };
  // Each format becomes the expected stderr text by filling its first %s with the name, or "?"
  // when the name is null, and its second with the object's log. For example, "ink_link" expects
  // "[REZOV] link ink_link failed:\n" followed by the log and a newline.
  const Case cases[] = {
      {"fragment stage", "#version 410 core\nout vec4 fragColor;\nvoid main() { fragColor = x; }\n",
       "ink_broken", nullptr, "[REZOV] shader %s failed:\n%s\n"},
      {"fragment stage without a name",
       "#version 410 core\nout vec4 fragColor;\nvoid main() { fragColor = x; }\n", nullptr, nullptr,
       "[REZOV] shader %s failed:\n%s\n"},
      {"vertex stage", kGoodFragment, "ink_vertex", "#version 410 core\nvoid main() { y; }\n",
       "[REZOV] shader %s failed:\n%s\n"},
      {"link (declared, never defined)",
       "#version 410 core\nout vec4 fragColor;\nfloat missing();\n"
       "void main() { fragColor = vec4(missing()); }\n",
       "ink_link", nullptr, "[REZOV] link %s failed:\n%s\n"},
      {"msdf library without the common one",
       "#version 410 core\n//#include msdf\nin vec2 vUV;\nout vec4 fragColor;\n"
       "void main() { fragColor = vec4(median3(vec3(vUV, 0.5))); }\n",
       "ink_mask", nullptr, "[REZOV] shader %s failed:\n%s\n"},
  };
  for (const Case& c : cases) {
    // Every fragment goes through expandMsdfInclude first, so the build sees the source after
    // expansion.
    const std::string fragment = expandMsdfInclude(c.fragment);
    ShaderProgram program;
    // Building a good program first means each failure must also drop a program that already
    // existed, which is checked by program() == 0 and uGain == -1.
    ASSERT_TRUE(program.build(kGoodFragment, "first"));
    ::testing::internal::CaptureStderr();
    const bool built = program.build(fragment.c_str(), c.name, c.vertex);
    // Capture starts just before the failing build and ends just after it, so printed holds only
    // that build's output and none from the earlier "first" build.
    const std::string printed = ::testing::internal::GetCapturedStderr();

    EXPECT_FALSE(built) << c.what;
    EXPECT_EQ(program.program(), 0u) << c.what;
    EXPECT_FALSE(program.log().empty()) << c.what;
    std::string want(c.format);
    // find always takes the first %s still left, so the name must go in before the log.
    want.replace(want.find("%s"), 2, c.name ? c.name : "?");
    want.replace(want.find("%s"), 2, program.log());
    EXPECT_EQ(printed, want) << c.what;
    EXPECT_EQ(program.uniformLocation("uGain"), -1) << c.what;
    program.release();
  }
}

// On success nothing reaches stderr and the log is empty, not stale.
TEST_F(ShaderProgramTest, SuccessfulBuildPrintsNothingAndKeepsAnEmptyLog) {
  ShaderProgram program;
  ::testing::internal::CaptureStderr();
  const bool built = program.build(kGoodFragment, "good");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  ASSERT_TRUE(built);
  EXPECT_TRUE(test::isProgram(program.program()));
  EXPECT_EQ(program.log(), "");
  // A second release must do nothing and still leave program() at 0.
  program.release();
  program.release();
  EXPECT_EQ(program.program(), 0u);
}

// Counts glGetUniformLocation calls by standing in for the table entry.
int uniformLookups = 0;
fx::glGetUniformLocationFn realGetUniformLocation = nullptr;
GLint countingGetUniformLocation(GLuint program, const GLchar* name) {
  ++uniformLookups;
  return realGetUniformLocation(program, name);
}

// Two distinct names cost exactly two GL lookups. Later lookups of either name, the -1 miss
// included, must come from the cache.
TEST_F(ShaderProgramTest, UniformCacheAsksGlOncePerNameIncludingMisses) {
  ShaderProgram program;
  ASSERT_TRUE(program.build(kGoodFragment, "cache"));
  realGetUniformLocation = fx::glGetUniformLocation;
  // The swap comes after the build, and the counter is reset, so only the lookups below are
  // counted.
  fx::glGetUniformLocation = &countingGetUniformLocation;
  uniformLookups = 0;

  const GLint gain = program.uniformLocation("uGain");
  const GLint missing = program.uniformLocation("uMissing");
  EXPECT_EQ(uniformLookups, 2);
  EXPECT_GE(gain, 0);
  EXPECT_EQ(missing, -1);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(program.uniformLocation("uGain"), gain);
    EXPECT_EQ(program.uniformLocation("uMissing"), -1);
  }
  EXPECT_EQ(uniformLookups, 2) << "cache hits, -1 included, must not call GL";

  ShaderProgram empty;
  EXPECT_EQ(empty.uniformLocation("uGain"), -1);
  EXPECT_EQ(uniformLookups, 2) << "an empty object answers -1 without GL";

  // Only EXPECTs run between the swap and here, so the real entry is restored even when a check
  // fails.
  fx::glGetUniformLocation = realGetUniformLocation;
  program.release();
}

TEST_F(ShaderProgramTest, RebuildLeavesOneProgramAndAnEmptyCache) {
  ShaderProgram program;
  ASSERT_TRUE(program.build(kGoodFragment, "rebuild"));
  const GLuint first = program.program();
  program.uniformLocation("uGain");
  program.uniformLocation("uOther");
  ASSERT_EQ(program.cachedUniformCount(), 2u);

  ASSERT_TRUE(program.build(kGoodFragment, "rebuild"));
  // GL may hand the deleted name to the new program, so the first name counts as kept only when it
  // is still live and differs from the current one.
  EXPECT_FALSE(test::isProgram(first) && first != program.program())
      << "the first program must be deleted";
  EXPECT_TRUE(test::isProgram(program.program()));
  EXPECT_EQ(program.cachedUniformCount(), 0u);
  program.release();
}

}  // namespace
}  // namespace fx
