// Instances with GL through the module: instantiate, frames, deinstantiate, with the host's GL
// state checked after every call, and failed instantiations leaving nothing behind.
#include <cstdlib>
#include <string>
#include <vector>

#include "plugin_fixture.h"

namespace {

using plumora::test::GlModuleTest;

// hostStateAfterCall describes any GL state that differs from the fixture's recorded host state,
// so "" after instantiation, after each frame and after deinstantiation means the plug-in restored
// everything it touched.
TEST_F(GlModuleTest, InstantiateDrawDeinstantiateLeavesTheHostStateClean) {
  // Its result is not asserted here; the later cycle test asserts initialise and deinitialise on
  // their own.
  module.initialise();
  const std::uint64_t id = instantiate();
  ASSERT_NE(id, 0u);
  EXPECT_EQ(hostStateAfterCall(), "") << "after instantiation";
  for (int frame = 0; frame < 3; ++frame) {
    // The three frames get beat phases 0, 0.25 and 0.5 at 128 BPM and times 0, 1/60 and 2/60 s, so
    // each frame sees a different clock before it draws.
    ASSERT_TRUE(module.setBeat(id, 128.0f, 0.25f * frame));
    ASSERT_TRUE(module.setTime(id, frame / 60.0));
    ASSERT_TRUE(module.processFrame(id, gl->framebuffer())) << "frame " << frame;
    EXPECT_EQ(hostStateAfterCall(), "") << "after frame " << frame;
  }
  EXPECT_TRUE(module.deinstantiate(id));
  EXPECT_EQ(hostStateAfterCall(), "") << "after deinstantiation";
}

TEST_F(GlModuleTest, FramesDrawIntoTheHostFramebuffer) {
  const std::uint64_t id = instantiate();
  ASSERT_NE(id, 0u);
  // The host state is applied again after the clear, so the plug-in is called with the host's
  // recorded state in place.
  gl->clearHost(1.0f, 0.0f, 1.0f, 1.0f);
  fx::host::applyHostState(host);
  ASSERT_TRUE(module.processFrame(id, gl->framebuffer()));
  std::vector<std::uint8_t> pixels;
  ASSERT_TRUE(gl->readPixels(pixels));
  // The default look fills the frame with its dark background: the magenta clear is gone.
  int magenta = 0;
  // Pixels are read as four bytes each, so i + 3 < size keeps every index inside the buffer; only
  // exact (255, 0, 255) counts as left-over magenta, and alpha is ignored.
  for (std::size_t i = 0; i + 3 < pixels.size(); i += 4) {
    magenta += pixels[i] == 255 && pixels[i + 1] == 0 && pixels[i + 2] == 255 ? 1 : 0;
  }
  EXPECT_EQ(magenta, 0);
  EXPECT_TRUE(module.deinstantiate(id));
}

TEST_F(GlModuleTest, SeveralInstancesLiveSideBySide) {
  const std::uint64_t a = instantiate();
  const std::uint64_t b = instantiate();
  ASSERT_NE(a, 0u);
  ASSERT_NE(b, 0u);
  EXPECT_NE(a, b);
  ASSERT_TRUE(module.setParameterText(a, 0, "FIRST"));
  EXPECT_STREQ(module.getParameterText(b, 0), "HIGH RISK");
  EXPECT_TRUE(module.processFrame(a, gl->framebuffer()));
  EXPECT_TRUE(module.processFrame(b, gl->framebuffer()));
  // Deinstantiating a must not take down resources b still uses: b has to draw a frame afterwards.
  EXPECT_TRUE(module.deinstantiate(a));
  EXPECT_TRUE(module.processFrame(b, gl->framebuffer()));
  EXPECT_EQ(hostStateAfterCall(), "");
  EXPECT_TRUE(module.deinstantiate(b));
}

TEST_F(GlModuleTest, ResizeAndZeroViewportStillDraw) {
  const std::uint64_t id = instantiate();
  ASSERT_NE(id, 0u);
  // After the zero viewport, the instance is drawn and checked once before the resize back to 64 x
  // 48 shows it recovers.
  EXPECT_TRUE(module.resize(id, FFGLViewportStruct{0, 0, 0, 0}));  // a side of 0 becomes 1
  EXPECT_TRUE(module.processFrame(id, gl->framebuffer()));
  EXPECT_EQ(hostStateAfterCall(), "");
  EXPECT_TRUE(module.resize(id, FFGLViewportStruct{0, 0, kWidth, kHeight}));
  EXPECT_TRUE(module.processFrame(id, gl->framebuffer()));
  EXPECT_EQ(hostStateAfterCall(), "");
  EXPECT_TRUE(module.deinstantiate(id));
}

TEST_F(GlModuleTest, InstantiationFailuresLeaveNoInstance) {
  // FF_INSTANTIATE_GL with an argument of 0 where a viewport is expected must be refused with
  // FF_FAIL and must change no host GL state.
  EXPECT_EQ(module.call(FF_INSTANTIATE_GL, 0), FF_FAIL);
  EXPECT_EQ(hostStateAfterCall(), "");
  // The module keeps working after a refused instantiation.
  const std::uint64_t id = instantiate();
  ASSERT_NE(id, 0u);
  EXPECT_TRUE(module.deinstantiate(id));
}

// Two full initialise, instantiate, connect, frame, deinstantiate, deinitialise rounds show the
// module can be brought up again after it was torn down.
TEST_F(GlModuleTest, DeinstantiateAfterConnectAndTwoInitialiseCycles) {
  for (int cycle = 0; cycle < 2; ++cycle) {
    ASSERT_TRUE(module.initialise());
    const std::uint64_t id = instantiate();
    ASSERT_NE(id, 0u);
    EXPECT_TRUE(module.connect(id));
    EXPECT_TRUE(module.processFrame(id, gl->framebuffer()));
    EXPECT_TRUE(module.deinstantiate(id));
    EXPECT_TRUE(module.deinitialise());
    EXPECT_EQ(hostStateAfterCall(), "") << "cycle " << cycle;
  }
}

// A host that calls with an id it already deinstantiated gets failure, and nothing is touched:
// the freed instance is never read, and the instances still alive keep working.
TEST_F(GlModuleTest, CallsWithADeinstantiatedIdFailAndTouchNothing) {
  // A second, live instance exists so the test can show that calls on the stale id leave other
  // instances working.
  const std::uint64_t stale = instantiate();
  const std::uint64_t live = instantiate();
  ASSERT_NE(stale, 0u);
  ASSERT_NE(live, 0u);
  ASSERT_TRUE(module.deinstantiate(stale));

  // Every call taking an instance id must fail on the stale one: typed wrappers return false or
  // nullptr, and raw calls that pass the id as their last argument return FF_FAIL.
  EXPECT_FALSE(module.setParameter(stale, 3, 0.5f));
  EXPECT_FALSE(module.setParameterText(stale, 0, "AGAIN"));
  EXPECT_FALSE(module.processFrame(stale, gl->framebuffer()));
  EXPECT_FALSE(module.deinstantiate(stale));
  EXPECT_FALSE(module.setTime(stale, 1.0));
  EXPECT_FALSE(module.setBeat(stale, 120.0f, 0.5f));
  EXPECT_FALSE(module.resize(stale, FFGLViewportStruct{0, 0, kWidth, kHeight}));
  EXPECT_FALSE(module.connect(stale));
  EXPECT_FALSE(module.disconnect(stale));
  EXPECT_FALSE(module.setHostInfo(stale, "host", "1"));
  EXPECT_FALSE(module.setSampleRate(stale, 48000));
  EXPECT_FALSE(module.setElementValue(stale, 3, 0, 0.5f));
  EXPECT_EQ(module.parameterDisplay(stale, 3), nullptr);
  EXPECT_EQ(module.call(FF_GET_PARAMETER, 3, stale), FF_FAIL);
  EXPECT_EQ(module.elementCount(3, stale), FF_FAIL);
  EXPECT_EQ(module.parameterVisibility(3, stale), FF_FAIL);
  EXPECT_EQ(module.elementName(3, 0, stale), nullptr);
  std::string name;
  EXPECT_FALSE(module.parameterDisplayName(stale, 3, name));
  EXPECT_EQ(hostStateAfterCall(), "");

  EXPECT_TRUE(module.setParameter(live, 3, 0.5f));
  EXPECT_TRUE(module.processFrame(live, gl->framebuffer()));
  EXPECT_EQ(hostStateAfterCall(), "");
  EXPECT_TRUE(module.deinstantiate(live));
  // A second deinstantiation of an id that was just freed is refused like any other stale id.
  EXPECT_FALSE(module.deinstantiate(live)) << "a second deinstantiation of the same id";
}

}  // namespace
