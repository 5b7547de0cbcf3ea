// ProgressBar: one self-overwriting line on a terminal for long renders: frames done, frames per
// second and the time left. Draws nothing when disabled (stderr not a terminal).
#pragma once

#include <chrono>
#include <cstdio>
#include <string>

namespace fx::host {

class ProgressBar {
 public:
  // `frames` frames are expected; `on` is usually isTerminal(out).
  ProgressBar(std::FILE* out, int frames, bool on);

  // Records that `done` frames are finished; redraws at most ten times a second and on the last.
  void update(int done);

  // Ends the line (the bar stays visible). Safe twice; does nothing when disabled.
  void finish();

  // The line for `done` of `total` frames after `seconds`, e.g.
  // "[##########..........]  30/60 frames  12.5 fps  0:02 left".
  static std::string line(int done, int total, double seconds);

 private:
  std::FILE* stream;
  int total;
  bool enabled;
  bool drawn = false;
  std::chrono::steady_clock::time_point started;
  std::chrono::steady_clock::time_point lastDraw;
};

}  // namespace fx::host
