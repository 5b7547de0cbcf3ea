// The framework's GL lifecycle of one instance on the headless context: glInit around a failing or
// succeeding createGpuResources, glRelease and deinstantiation releasing exactly once, frames
// refused whenever GL is not ready, and instantiation refused while the entry points are missing.
#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

#include "gl/gl_api.h"
#include "gl/gl_loader.h"
#include "gl/support/gl_test.h"
#include "shell/ffgl/plugin_instances.h"
#include "shell/framework/fx_plugin.h"

namespace fx {
namespace {

using test::GlTest;

// What the effect below was asked to do; kept outside it so deletion can be observed.
struct HookCounts {
  int creates = 0;
  int releases = 0;
  int renders = 0;
  int destroyed = 0;
  GLuint vertexArrayAtCreate = 0;  // the tracker's vertex array while createGpuResources ran
};

// A source effect that counts its hooks and fails createGpuResources when told to.
class CountingEffect : public FxPlugin {
 public:
  CountingEffect(HookCounts& sink, bool succeed)
      : FxPlugin(PluginDescriptor{"Counting", "counting", "0.0.1", 1}),
        counts(sink),
        createSucceeds(succeed) {
    setTimeSource([] { return 0.0; });
  }
  ~CountingEffect() override { ++counts.destroyed; }

  bool createGpuResources() override {
    ++counts.creates;
    counts.vertexArrayAtCreate = glState.vertexArray;
    // A generated name becomes a vertex array object only when first bound.
    fx::glBindVertexArray(glState.vertexArray);
    fx::glBindVertexArray(0);
    return createSucceeds;
  }
  void releaseGpuResources() override { ++counts.releases; }
  bool renderFrame(const FrameContext&) override {
    ++counts.renders;
    return true;
  }

 private:
  HookCounts& counts;
  bool createSucceeds;
};

class InstanceLifecycleTest : public GlTest {
 protected:
  void SetUp() override {
    GlTest::SetUp();
    isVertexArray = reinterpret_cast<IsNameFn>(resolveGlProc("glIsVertexArray"));
    ASSERT_NE(isVertexArray, nullptr);
  }

  ProcessOpenGLStruct frameInput() const { return {0, 0, nullptr, gl->framebuffer()}; }

  using IsNameFn = GLboolean (*)(GLuint);
  IsNameFn isVertexArray = nullptr;
  const FFGLViewportStruct viewport{0, 0, test::kHostWidth, test::kHostHeight};
};

// The instantiation path's sequence for a failing effect: glInit, then glRelease.
TEST_F(InstanceLifecycleTest, FailedCreationReleasesOnceAndDeletesTheVertexArray) {
  HookCounts counts;
  CountingEffect effect(counts, false);

  EXPECT_EQ(effect.glInit(viewport), FF_FAIL);
  EXPECT_EQ(counts.creates, 1);
  EXPECT_EQ(counts.releases, 1) << "a failed creation is released at once";
  ASSERT_NE(counts.vertexArrayAtCreate, 0u) << "the vertex array exists before the effect's hook";
  EXPECT_EQ(effect.glState.vertexArray, 0u);
  EXPECT_EQ(isVertexArray(counts.vertexArrayAtCreate), GL_FALSE) << "zeroed but not deleted";
  EXPECT_FALSE(effect.glReady);
  EXPECT_FALSE(effect.resourcesReady);

  EXPECT_EQ(effect.glRelease(), FF_SUCCESS);
  EXPECT_EQ(counts.releases, 1) << "the release after a failed glInit must not release again";
  EXPECT_EQ(test::takeGlError(), 0u);
}

TEST_F(InstanceLifecycleTest, ReleaseAndDeinstantiationReleaseExactlyOnce) {
  HookCounts counts;
  auto* effect = new CountingEffect(counts, true);

  ASSERT_EQ(effect->glInit(viewport), FF_SUCCESS);
  EXPECT_TRUE(effect->glReady);
  EXPECT_TRUE(effect->resourcesReady);
  EXPECT_EQ(counts.releases, 0);
  const GLuint vertexArray = effect->glState.vertexArray;
  ASSERT_NE(vertexArray, 0u);
  EXPECT_EQ(isVertexArray(vertexArray), GL_TRUE);

  const ProcessOpenGLStruct input = frameInput();
  ASSERT_EQ(effect->processFrame(&input), FF_SUCCESS);
  EXPECT_EQ(counts.renders, 1);
  const std::uint32_t framesBefore = effect->clock.frameCounter;

  EXPECT_EQ(effect->glRelease(), FF_SUCCESS);
  EXPECT_EQ(counts.releases, 1);
  EXPECT_EQ(effect->glState.vertexArray, 0u);
  EXPECT_EQ(isVertexArray(vertexArray), GL_FALSE);
  EXPECT_FALSE(effect->glReady);
  EXPECT_FALSE(effect->resourcesReady);

  EXPECT_EQ(effect->processFrame(&input), FF_FAIL) << "frames after glRelease are refused";
  EXPECT_EQ(counts.renders, 1);
  EXPECT_EQ(effect->clock.frameCounter, framesBefore) << "a refused frame must not advance";

  // Code 19 releases once more through glRelease; nothing is left to release.
  EXPECT_EQ(deinstantiateGl(effect), FF_SUCCESS);
  EXPECT_EQ(counts.releases, 1);
  EXPECT_EQ(counts.destroyed, 1);
  EXPECT_EQ(test::takeGlError(), 0u);
}

// Frames are refused, without drawing or advancing the clock, in every state but running.
TEST_F(InstanceLifecycleTest, FramesAreRefusedUnlessRunning) {
  struct Case {
    const char* state;
    bool createSucceeds;
    bool callInit;
  };
  const Case cases[] = {
      {"before glInit", true, false},
      {"after a failed glInit", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    HookCounts counts;
    CountingEffect effect(counts, c.createSucceeds);
    if (c.callInit) effect.glInit(viewport);
    const ProcessOpenGLStruct input = frameInput();
    EXPECT_EQ(effect.processFrame(&input), FF_FAIL);
    EXPECT_EQ(counts.renders, 0);
    EXPECT_EQ(effect.clock.frameCounter, 0u);
  }
}

// A host that breaks the call order: code 2 on another thread while code 18 reads the defaults
// from the query instance. The instantiation holds the query instance; code 2 waits for it (under
// AddressSanitizer a use of the deleted query instance is a finding).
TEST_F(InstanceLifecycleTest, Code2OnAnotherThreadWaitsForAnInstantiationReadingDefaults) {
  std::atomic<bool> done{false};
  std::thread deinitialising([&done] {
    while (!done.load()) {
      deleteQueryInstance();
      ensureQueryInstance();
    }
  });
  for (int round = 0; round < 6; ++round) {
    const std::uint64_t id = instantiateGl(&viewport);
    EXPECT_NE(id, FF_FAIL) << "round " << round;
    EXPECT_EQ(deinstantiateGl(liveInstance(id)), FF_SUCCESS) << "round " << round;
  }
  done = true;
  deinitialising.join();
  deleteQueryInstance();
  EXPECT_EQ(test::takeGlError(), 0u);
}

// Fake platform answers that know no GL function, counting the lookups.
int lookups = 0;
void* knowsNothing(const char*) {
  ++lookups;
  return nullptr;
}

class MissingEntryPointsTest : public InstanceLifecycleTest {
 protected:
  void SetUp() override {
    InstanceLifecycleTest::SetUp();
    resetGlLoaderForTesting();
    lookups = 0;
    setGlProcSourceForTesting({&knowsNothing, &knowsNothing});
  }
  // Refills the table from the shared context for the tests that follow in this process.
  void TearDown() override {
    resetGlLoaderForTesting();
    std::string why;
    ASSERT_NE(test::sharedGl(why), nullptr) << why;
    ASSERT_TRUE(ensureGlLoaded()) << "the process-wide table could not be restored";
    InstanceLifecycleTest::TearDown();
  }
};

// With the table incomplete no instance reaches glInit (its first GL call would go through a null
// pointer); a later instantiation looks again, and fails while the names are still unknown.
TEST_F(MissingEntryPointsTest, InstantiationFailsAndTheNextOneLooksAgain) {
  EXPECT_EQ(instantiateGl(&viewport), FF_FAIL);
  EXPECT_GT(lookups, 0);
  const int firstAttempt = lookups;
  EXPECT_EQ(instantiateGl(&viewport), FF_FAIL);
  EXPECT_EQ(lookups, 2 * firstAttempt);
}

}  // namespace
}  // namespace fx
