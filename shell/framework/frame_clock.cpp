#include "shell/framework/frame_clock.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>

#include "platform/fixed_step.h"

namespace fx {

namespace {

constexpr double kFirstStepSeconds = 1.0 / 60.0;

// The cached fixed step. Every reader computes the same value, so a race only repeats the read;
// atomics keep that race defined.
std::atomic<bool> fixedStepRead{false};
std::atomic<double> fixedStepValue{-1.0};

}  // namespace

double monotonicSeconds() {
  // A function-local static is initialised exactly once, even with several threads.
  static const std::chrono::steady_clock::time_point origin = std::chrono::steady_clock::now();
  const auto since = std::chrono::steady_clock::now() - origin;
  return static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(since).count()) *
         1e-9;
}

double fixedTimeStep() {
  if (!fixedStepRead.load(std::memory_order_acquire)) {
    const char* text = std::getenv(kFixedStepVariable);
    fixedStepValue.store(text != nullptr ? std::atof(text) : -1.0, std::memory_order_relaxed);
    fixedStepRead.store(true, std::memory_order_release);
  }
  return fixedStepValue.load(std::memory_order_relaxed);
}

void resetFixedTimeStepForTesting() {
  fixedStepRead.store(false, std::memory_order_release);
}

void FrameClock::setTime(double seconds) {
  hostTime = seconds;
  hostTimeReceived = true;
}

void FrameClock::setLargestStep(double seconds) {
  largestStep =
      std::isfinite(seconds) && seconds > kLargestStepSeconds ? seconds : kLargestStepSeconds;
}

void FrameClock::setBeatInfo(float bpm, float barPhase) {
  if (std::isfinite(bpm) && bpm > 1.0f && bpm < 1000.0f) tempo = bpm;
  if (std::isfinite(barPhase)) hostBarPhase = barPhase - std::floor(barPhase);
}

void FrameClock::advance(double nowSeconds, FrameContext& frame) {
  // Time step: a fixed step wins; else 1/60 on the first frame, then the real interval, clamped
  // so a stall never makes a jump (a backwards or NaN interval counts as one nominal frame).
  double dt = kFirstStepSeconds;
  const double fixedStep = fixedTimeStep();
  if (fixedStep > 0.0) {
    dt = std::min(fixedStep, largestStep);
  } else if (lastClock >= 0.0) {
    const double delta = nowSeconds - lastClock;
    dt = delta >= 0.0 ? std::min(delta, largestStep) : kFirstStepSeconds;
  }
  lastClock = nowSeconds;

  elapsed += dt;
  frame.time = elapsed;
  frame.dt = static_cast<float>(dt);
  frame.bpm = tempo;
  frame.frameIndex = frameCounter;
  ++frameCounter;

  // Beat position: follow the host's bar phase once it has moved between two frames, else count
  // beats from the tempo.
  const float p = hostBarPhase;
  const float q = previousBarPhase;
  if (p != q && q >= 0.0f) {
    if (q > p + 0.5f) barCount += 1.0;  // fell back by more than half a bar: a new bar began
    hostBeatMode = true;
  }
  double beats = 0.0;
  if (hostBeatMode) {
    beats = 4.0 * static_cast<double>(p) + 4.0 * barCount;
  } else {
    freeBeats += static_cast<double>(tempo) * dt / 60.0;
    beats = freeBeats;
  }
  frame.beats = beats;
  frame.barPhase = static_cast<float>(beats / 4.0 - std::floor(beats / 4.0));
  if (previousBeats >= 0.0) {
    frame.newBeat = std::floor(beats) != std::floor(previousBeats);
    frame.newBar = std::floor(beats / 4.0) != std::floor(previousBeats / 4.0);
  } else {
    frame.newBeat = false;
    frame.newBar = false;
  }
  previousBarPhase = p;
  previousBeats = beats;
}

}  // namespace fx
