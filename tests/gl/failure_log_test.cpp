// Failures reach standard error and the host's log once per cause: a render target that cannot be
// made (a failure that repeats on every frame), missing GL entry points (every later
// instantiation fails the same way) and a shader that does not build.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "effect/fields/ink_sizes.h"
#include "effect/plumora.h"
#include "gl/gl_api.h"
#include "gl/gl_loader.h"
#include "gl/shader_program.h"
#include "gl/support/gl_test.h"
#include "platform/gl_proc.h"
#include "platform/host_log.h"
#include "shell/ffgl/plugin_instances.h"
#include "shell/framework/frame_context.h"

namespace fx {
namespace {

// Every line the host log sink receives, in order; SetUp empties it so each test checks only its
// own messages.
std::vector<std::string> hostLines;
void collect(const char* text) {
  hostLines.emplace_back(text);
}

// Joins lines as standard error shows them: one newline after each.
std::string asStderr(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// Each test starts with a reset host log whose sink is collect, and the log is reset again
// afterwards, so no message left over from one test counts as an earlier report in another.
class FailureLogTest : public test::GlTest {
 protected:
  void SetUp() override {
    GlTest::SetUp();
    resetHostLogForTesting();
    hostLines.clear();
    setHostLogSink(&collect);
  }
  void TearDown() override {
    resetHostLogForTesting();
    GlTest::TearDown();
  }
};

// ---- render targets -----------------------------------------------------------------------------

namespace failing {
glCheckFramebufferStatusFn real = nullptr;
int passesLeft = -1;  // framebuffer checks that still pass; 0: every further check fails; -1: off
// The real check always runs first, so the driver still does its work. While passesLeft is 0 the
// answer is 0, which is never a complete status. While it is positive, it counts down and passes
// the real status through. For example, 2 lets two checks pass and fails every later one until the
// test sets -1.
GLenum check(GLenum target) {
  const GLenum status = real(target);
  if (passesLeft == 0) return 0;
  if (passesLeft > 0) --passesLeft;
  return status;
}
// Swaps the process-wide glCheckFramebufferStatus pointer for check while the guard lives. It
// restores the pointer and turns failures off even when an assertion ends the test early.
struct Installed {
  Installed() {
    real = glCheckFramebufferStatus;
    glCheckFramebufferStatus = &check;
  }
  ~Installed() {
    glCheckFramebufferStatus = real;
    passesLeft = -1;
  }
};
}  // namespace failing

class RenderTargetFailureLogTest : public FailureLogTest {
 protected:
  void SetUp() override {
    FailureLogTest::SetUp();
    // Entry points must be loaded before the vertex array and GPU resources can be made; each
    // ASSERT stops SetUp at the first failure.
    ASSERT_TRUE(ensureGlLoaded());
    ASSERT_TRUE(effect.glState.createVertexArray());
    ASSERT_TRUE(effect.createGpuResources());
  }
  void TearDown() override {
    effect.releaseGpuResources();
    effect.glState.deleteVertexArray();
    FailureLogTest::TearDown();
  }

  // Draws one frame at the given size as the framework does, then puts back the viewport that was
  // in effect before renderFrame ran.
  void frame(int width, int height) {
    FrameContext f;
    f.width = static_cast<std::uint32_t>(width);
    f.height = static_cast<std::uint32_t>(height);
    f.dt = 1.0f / 60.0f;
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    effect.glState.beginFrame(gl->framebuffer());
    effect.renderFrame(f);
    effect.glState.endFrame();
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
  }

  // The expected line names the mask size that inkSizes derives from the frame size, not the frame
  // size itself.
  static std::string fieldsMessage(int width, int height) {
    const plumora::InkSizes sizes = plumora::inkSizes(width, height);
    char text[200];
    std::snprintf(text, sizeof text,
                  "[REZOV] a render target of the distance fields (%dx%d) could not be created; "
                  "frames are skipped until it can",
                  sizes.maskW, sizes.maskH);
    return text;
  }

  plumora::Plumora effect;
};

TEST_F(RenderTargetFailureLogTest, AFailureThatLastsIsReportedOnceAndAgainAfterARecovery) {
  const failing::Installed installed;
  testing::internal::CaptureStderr();
  failing::passesLeft = 0;
  for (int k = 0; k < 5; ++k) frame(66, 36);  // retried every frame, reported once
  for (int k = 0; k < 3; ++k) frame(70, 36);  // a new size while still failing: still once
  failing::passesLeft = -1;
  frame(70, 36);  // draws: the failure is over
  failing::passesLeft = 0;
  for (int k = 0; k < 3; ++k) frame(74, 36);  // a new failure after the recovery
  const std::string errors = testing::internal::GetCapturedStderr();
  // 11 skipped frames: 5 at 66x36, 3 at 70x36 and 3 at 74x36. The one frame at 70x36 that draws is
  // not counted.
  EXPECT_EQ(effect.pipeline().skippedFrames(), 11u);

  // No line for 70x36: a new size while the failure goes on is the same cause. The 74x36 failure
  // comes after a recovery, so it is reported again.
  const std::vector<std::string> expected = {fieldsMessage(66, 36), fieldsMessage(74, 36)};
  EXPECT_EQ(hostLines, expected);
  EXPECT_EQ(errors, asStderr(expected));
}

TEST_F(RenderTargetFailureLogTest, AMissingTurbulenceTargetIsReportedOnce) {
  const failing::Installed installed;
  testing::internal::CaptureStderr();
  failing::passesLeft = 10;  // the ten field targets pass, the turbulence target fails
  for (int k = 0; k < 4; ++k) frame(66, 36);
  const std::string errors = testing::internal::GetCapturedStderr();
  EXPECT_EQ(effect.pipeline().skippedFrames(), 4u);
  // The ten field targets were made, so the fields are complete and not dirty even though every
  // frame is skipped.
  EXPECT_FALSE(effect.pipeline().fieldCache().dirty);

  const plumora::InkSizes sizes = plumora::inkSizes(66, 36);
  char text[200];
  std::snprintf(text, sizeof text,
                "[REZOV] the turbulence render target (%dx%d) could not be created; frames are "
                "skipped until it can",
                sizes.turbW, sizes.turbH);
  EXPECT_EQ(hostLines, std::vector<std::string>{text});
  EXPECT_EQ(errors, asStderr({text}));
}

// ---- entry points -------------------------------------------------------------------------------

// Platform answers that know every GL function but one.
const char* unknownName = "";
// Both lookups return null for exactly the name in unknownName and pass every other name to the
// real platform lookup.
void* driverWithout(const char* name) {
  return std::strcmp(name, unknownName) == 0 ? nullptr : askDriverForGlProc(name);
}
void* libraryWithout(const char* name) {
  return std::strcmp(name, unknownName) == 0 ? nullptr : askLibraryForGlProc(name);
}

class MissingEntryPointLogTest : public FailureLogTest {
 protected:
  void SetUp() override {
    FailureLogTest::SetUp();
    // With the loader cleared, the next instantiation resolves its entry points again through the
    // source the test installs.
    resetGlLoaderForTesting();
  }
  // Refills the table from the shared context for the tests that follow in this process.
  void TearDown() override {
    resetGlLoaderForTesting();
    EXPECT_TRUE(ensureGlLoaded()) << "the process-wide table could not be restored";
    FailureLogTest::TearDown();
  }
  const FFGLViewportStruct viewport{0, 0, test::kHostWidth, test::kHostHeight};
};

TEST_F(MissingEntryPointLogTest, TheFailedStartNamesTheMissingFunctionsOnce) {
  // Each name gets a fresh loader and log, so the second name's failure is not taken as a repeat
  // of the first.
  for (const char* name : {"glFenceSync", "glActiveTexture"}) {
    SCOPED_TRACE(name);
    resetGlLoaderForTesting();
    resetHostLogForTesting();
    hostLines.clear();
    setHostLogSink(&collect);
    unknownName = name;
    setGlProcSourceForTesting({&driverWithout, &libraryWithout});
    testing::internal::CaptureStderr();
    EXPECT_EQ(instantiateGl(&viewport), FF_FAIL);
    // The second start fails for the same cause, so both the host log and standard error get a
    // single line.
    EXPECT_EQ(instantiateGl(&viewport), FF_FAIL);
    const std::string errors = testing::internal::GetCapturedStderr();

    ASSERT_EQ(hostLines.size(), 1u);
    const std::string& line = hostLines[0];
    // rfind at position 0 checks only the prefix, so the minor GL version is left open.
    EXPECT_EQ(line.rfind("[REZOV] instance could not start on GL 4.", 0), 0u) << line;
    // The line must end with exactly this name, the one the lookups withheld.
    const std::string tail = std::string(": OpenGL entry points missing: ") + name;
    ASSERT_GE(line.size(), tail.size());
    EXPECT_EQ(line.substr(line.size() - tail.size()), tail) << line;
    EXPECT_EQ(errors, line + "\n");
  }
}

// ---- shaders ------------------------------------------------------------------------------------

TEST_F(FailureLogTest, AShaderFailureGoesToTheHostOnceAndToStandardErrorEveryTime) {
  ShaderProgram program;
  testing::internal::CaptureStderr();
  // The same broken source is built twice, so the second failure repeats the first cause.
  EXPECT_FALSE(program.build("#version 410 core\nvoid main() { broken }\n", "ink_broken"));
  EXPECT_FALSE(program.build("#version 410 core\nvoid main() { broken }\n", "ink_broken"));
  const std::string errors = testing::internal::GetCapturedStderr();
  program.release();

  ASSERT_EQ(hostLines.size(), 1u);
  // The expected text takes the compiler log from program.log(), read after release().
  EXPECT_EQ(hostLines[0], "[REZOV] shader ink_broken failed:\n" + program.log());
  // Standard error gets the same line after each build, while the host log got it once.
  EXPECT_EQ(errors, hostLines[0] + "\n" + hostLines[0] + "\n");
}

}  // namespace
}  // namespace fx
