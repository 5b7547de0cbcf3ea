// The per-instance frame clock and beat tracker, and the process-wide time sources it reads: the
// monotonic clock and the fixed time step from "ZARUV_FIXED_DT".
#pragma once

#include <cstdint>

#include "shell/framework/frame_context.h"

namespace fx {

// Seconds since the first call in the process, from the monotonic clock (never the wall clock).
double monotonicSeconds();

// A source of "now" in seconds; monotonicSeconds unless a test injects another.
using TimeSource = double (*)();

// The fixed time step in seconds from "ZARUV_FIXED_DT", read once per process: the variable's
// value through atof (an unparsable text gives 0), or a negative number when it is unset. Only a
// positive answer fixes the step.
double fixedTimeStep();

// Forgets the cached fixed step so the next frame reads the environment again (tests only).
void resetFixedTimeStepForTesting();

// Clock and beat state of one instance. Never reset: a GL release and re-initialisation keep it.
struct FrameClock {
  double hostTime = -1.0;          // last value of setTime, seconds
  bool hostTimeReceived = false;   // setTime has been called
  double elapsed = 0.0;            // sum of all steps, seconds
  double lastClock = -1.0;         // time source reading of the previous frame; negative: none yet
  float tempo = 120.0f;            // beats per minute
  float hostBarPhase = 0.0f;       // last bar phase from the host, reduced to 0..1
  float previousBarPhase = -1.0f;  // host bar phase seen by the previous frame; -1: none
  bool hostBeatMode = false;       // beats follow the host's bar phase; never left once entered
  double barCount = 0.0;           // whole bars counted from the host's bar phase wrapping
  double freeBeats = 0.0;          // free-running beat count
  double previousBeats = -1.0;     // beat position of the previous frame; negative: none yet
  std::uint32_t frameCounter = 0;  // frames processed; wraps at 2^32
  // The longest step a frame takes, seconds: a stalled host never makes the ink jump. An embedder
  // whose preview follows the wall clock while drawing slowly lengthens it (setLargestStep).
  double largestStep = kLargestStepSeconds;

  static constexpr double kLargestStepSeconds = 0.1;

  // Stores the host's time; the clock does not use it.
  void setTime(double seconds);
  // Sets the longest step; a value below the default or not finite restores the default.
  void setLargestStep(double seconds);
  // Takes a tempo strictly between 1 and 1000 and any finite bar phase (reduced to 0..1); ignores
  // the other values one by one.
  void setBeatInfo(float bpm, float barPhase);
  // Advances one frame at time `nowSeconds` and fills the clock fields of `frame` (time, dt, bpm,
  // barPhase, beats, newBeat, newBar, frameIndex).
  void advance(double nowSeconds, FrameContext& frame);
};

}  // namespace fx
