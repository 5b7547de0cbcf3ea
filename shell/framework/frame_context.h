// FrameContext: what the framework hands the effect's renderFrame for one frame. Built on the
// stack by processFrame; the effect must not keep it after the call.
#pragma once

#include <cstdint>

namespace fx {

struct FrameContext {
  std::uint32_t inputTexture = 0;  // GL name of the first input texture; 0 for a source
  float maxU = 1.0f;               // input width / hardware width; 1 when the latter is 0
  float maxV = 1.0f;               // input height / hardware height; 1 when the latter is 0
  std::uint32_t inputWidth = 1;    // px; for a source the viewport width, at least 1
  std::uint32_t inputHeight = 1;   // px; for a source the viewport height, at least 1
  std::uint32_t width = 1;         // output px: the viewport width, else inputWidth
  std::uint32_t height = 1;        // output px: the viewport height, else inputHeight
  double time = 0.0;               // seconds: sum of every step up to and including this frame's
  float dt = 0.0f;                 // this frame's step, seconds, at most 0.1
  float bpm = 120.0f;              // tempo, beats per minute
  float barPhase = 0.0f;           // position in the bar, 0 to 1: beats/4 minus its floor
  double beats = 0.0;              // beat position, 4 beats to a bar
  bool newBeat = false;            // a whole beat was crossed since the previous frame
  bool newBar = false;             // a whole bar was crossed since the previous frame
  std::uint32_t frameIndex = 0;    // frames processed before this one
};

}  // namespace fx
