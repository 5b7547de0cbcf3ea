// The frame clock with an injected "now": time steps, the fixed step from the environment, beat
// tracking from the host's bar phase or the tempo, and the frame refusal before GL is ready.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>

#include "shell/framework/frame_clock.h"
#include "shell/framework/fx_plugin.h"

namespace {

// Runs each test with "ZARUV_FIXED_DT" unset (or as the test sets it) and the cache forgotten.
class FrameClockTest : public ::testing::Test {
 protected:
  void SetUp() override { useFixedStep(nullptr); }
  void TearDown() override { useFixedStep(nullptr); }

  static void useFixedStep(const char* text) {
    if (text != nullptr) {
      setenv("ZARUV_FIXED_DT", text, 1);
    } else {
      unsetenv("ZARUV_FIXED_DT");
    }
    fx::resetFixedTimeStepForTesting();
  }

  fx::FrameContext advance(double now) {
    fx::FrameContext frame;
    clock.advance(now, frame);
    return frame;
  }

  fx::FrameClock clock;
};

TEST_F(FrameClockTest, FirstFrameWithoutHostTempo) {
  const fx::FrameContext frame = advance(5.0);
  EXPECT_FLOAT_EQ(frame.dt, 1.0f / 60.0f);
  EXPECT_DOUBLE_EQ(frame.time, 1.0 / 60.0);
  EXPECT_EQ(frame.frameIndex, 0u);
  EXPECT_FLOAT_EQ(frame.bpm, 120.0f);
  EXPECT_DOUBLE_EQ(frame.beats, 1.0 / 30.0);
  EXPECT_FLOAT_EQ(frame.barPhase, 1.0f / 120.0f);
  EXPECT_FALSE(frame.newBeat);
  EXPECT_FALSE(frame.newBar);
}

TEST_F(FrameClockTest, RealIntervalsAreClampedAndBackwardsStepsBecomeOneFrame) {
  advance(1.0);
  EXPECT_FLOAT_EQ(advance(1.05).dt, 0.05f);
  EXPECT_FLOAT_EQ(advance(3.05).dt, 0.1f);         // a 2 s stall
  EXPECT_FLOAT_EQ(advance(3.0).dt, 1.0f / 60.0f);  // clock went backwards
  const fx::FrameContext frame = advance(std::numeric_limits<double>::quiet_NaN());
  EXPECT_FLOAT_EQ(frame.dt, 1.0f / 60.0f);
  EXPECT_EQ(frame.frameIndex, 4u);
  EXPECT_NEAR(frame.time, 1.0 / 60 + 0.05 + 0.1 + 1.0 / 60 + 1.0 / 60, 1e-12);
}

TEST_F(FrameClockTest, AnEmbedderMayLengthenTheLargestStep) {
  struct Case {
    double largest;    // what the embedder asks for
    double interval;   // seconds between two frames
    float expectedDt;  // the second frame's step
  };
  const Case cases[] = {
      {1.0, 0.5, 0.5f},  {1.0, 2.0, 1.0f},          {0.05, 2.0, 0.1f},  // never below the default
      {-1.0, 2.0, 0.1f}, {std::nan(""), 2.0, 0.1f}, {1.0, -1.0, 1.0f / 60.0f},
  };
  for (const Case& c : cases) {
    fx::FrameClock fresh;
    clock = fresh;
    clock.setLargestStep(c.largest);
    advance(10.0);
    EXPECT_FLOAT_EQ(advance(10.0 + c.interval).dt, c.expectedDt)
        << "largest " << c.largest << ", interval " << c.interval;
  }
}

TEST_F(FrameClockTest, FixedStepFromTheEnvironment) {
  struct Case {
    const char* text;
    float expectedSecondDt;  // the real interval between the two frames is 0.03 s
  };
  const Case cases[] = {
      {"0.02", 0.02f}, {"0.5", 0.1f}, {"0", 0.03f}, {"-1", 0.03f}, {"fast", 0.03f},
  };
  for (const Case& c : cases) {
    useFixedStep(c.text);
    fx::FrameClock fresh;
    fx::FrameContext first, second;
    fresh.advance(10.0, first);
    fresh.advance(10.03, second);
    const float fixed = std::atof(c.text) > 0 ? c.expectedSecondDt : 1.0f / 60.0f;
    EXPECT_FLOAT_EQ(first.dt, fixed) << c.text;
    EXPECT_NEAR(second.dt, c.expectedSecondDt, 1e-6) << c.text;
  }
}

TEST_F(FrameClockTest, FixedStepIsReadOncePerProcess) {
  useFixedStep("0.02");
  advance(0.0);
  setenv("ZARUV_FIXED_DT", "0.05", 1);  // too late: the step was decided at the first frame
  EXPECT_FLOAT_EQ(advance(1.0).dt, 0.02f);
}

TEST_F(FrameClockTest, TempoBoundsAreExclusiveAndBarPhaseIsReduced) {
  struct Case {
    float bpm, barPhase;
    float tempo, hostBarPhase;
  };
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Case cases[] = {
      {1.0f, 1.25f, 120.0f, 0.25f}, {1000.0f, -0.25f, 120.0f, 0.75f}, {1.5f, 0.5f, 1.5f, 0.5f},
      {999.0f, 0.0f, 999.0f, 0.0f}, {nan, nan, 120.0f, 0.0f},         {inf, inf, 120.0f, 0.0f},
  };
  for (const Case& c : cases) {
    fx::FrameClock fresh;
    fresh.setBeatInfo(c.bpm, c.barPhase);
    EXPECT_FLOAT_EQ(fresh.tempo, c.tempo) << c.bpm;
    EXPECT_FLOAT_EQ(fresh.hostBarPhase, c.hostBarPhase) << c.barPhase;
  }
}

TEST_F(FrameClockTest, HostBarPhaseWrapCountsABarAndASmallFallDoesNot) {
  clock.setBeatInfo(120.0f, 0.9f);
  advance(0.0);  // first frame: still free running
  EXPECT_FALSE(clock.hostBeatMode);
  clock.setBeatInfo(120.0f, 0.1f);  // fell by 0.8: a new bar
  fx::FrameContext frame = advance(0.02);
  EXPECT_TRUE(clock.hostBeatMode);
  EXPECT_DOUBLE_EQ(clock.barCount, 1.0);
  EXPECT_NEAR(frame.beats, 4.0 * (1.0 + 0.1), 1e-6);
  EXPECT_TRUE(frame.newBar);

  clock.setBeatInfo(120.0f, 0.6f);
  advance(0.04);
  clock.setBeatInfo(120.0f, 0.2f);  // fell by 0.4: no bar, beats go down
  frame = advance(0.06);
  EXPECT_DOUBLE_EQ(clock.barCount, 1.0);
  EXPECT_NEAR(frame.beats, 4.0 * (1.0 + 0.2), 1e-6);
  EXPECT_NEAR(frame.barPhase, 0.2f, 1e-6);
}

TEST_F(FrameClockTest, UnchangingBarPhaseStaysFreeRunning) {
  clock.setBeatInfo(60.0f, 0.3f);
  double previous = -1.0;
  for (int i = 0; i < 5; ++i) {
    const fx::FrameContext frame = advance(i * 0.05);
    EXPECT_GT(frame.beats, previous);
    previous = frame.beats;
  }
  EXPECT_FALSE(clock.hostBeatMode);
  // 60 bpm: one beat per second; 1/60 s then four steps of 0.05 s.
  EXPECT_NEAR(previous, 1.0 / 60 + 0.2, 1e-9);
}

TEST_F(FrameClockTest, NewBeatFlagsAtWholeBeats) {
  useFixedStep("0.1");
  clock.setBeatInfo(300.0f, 0.0f);  // 0.5 beats per frame
  int beats = 0;
  for (int i = 0; i < 8; ++i) beats += advance(0.0).newBeat ? 1 : 0;
  EXPECT_EQ(beats, 4);  // beats 0.5, 1.0, ... 4.0: whole beats 1, 2, 3 and 4 are crossed
}

// A drawing instance that never had GL: processFrame refuses before touching the clock.
class NoGlEffect : public fx::FxPlugin {
 public:
  NoGlEffect() : fx::FxPlugin(fx::PluginDescriptor{"T", "t", "1", 1}) { finishParameters(); }
  bool createGpuResources() override { return true; }
  void releaseGpuResources() override {}
  bool renderFrame(const fx::FrameContext&) override {
    ++rendered;
    return true;
  }
  int rendered = 0;
};

TEST_F(FrameClockTest, FrameBeforeGlInitIsRefusedWithoutAdvancing) {
  NoGlEffect effect;
  effect.setTimeSource([] { return 1.0; });
  ProcessOpenGLStruct input{0, 0, nullptr, 0};
  EXPECT_EQ(effect.processFrame(&input), FF_FAIL);
  EXPECT_EQ(effect.processFrame(nullptr), FF_FAIL);
  EXPECT_EQ(effect.clock.frameCounter, 0u);
  EXPECT_EQ(effect.clock.lastClock, -1.0);
  EXPECT_EQ(effect.rendered, 0);
  EXPECT_EQ(effect.setTime(12.5), FF_SUCCESS);
  EXPECT_TRUE(effect.clock.hostTimeReceived);
  EXPECT_EQ(effect.clock.hostTime, 12.5);
}

}  // namespace
