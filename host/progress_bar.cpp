// ProgressBar: rate, estimate and the drawn line.
#include "host/progress_bar.h"

#include <algorithm>
#include <cmath>

namespace fx::host {

// total is kept at 1 or more, so the fill fraction never divides by zero. The bar is disabled
// whenever there is no stream.
ProgressBar::ProgressBar(std::FILE* out, int frames, bool on)
    : stream(out), total(std::max(frames, 1)), enabled(on && out != nullptr) {
  started = std::chrono::steady_clock::now();
  lastDraw = started;
}

void ProgressBar::update(int done) {
  if (!enabled) return;
  const auto now = std::chrono::steady_clock::now();
  // A redraw is skipped if under 100 ms have passed, except on the final count or before anything
  // has been drawn, so the first and last counts always appear.
  if (done < total && drawn && now - lastDraw < std::chrono::milliseconds(100)) return;
  lastDraw = now;
  drawn = true;
  const double seconds = std::chrono::duration<double>(now - started).count();
  // The leading \r returns to the start of the line so each draw overwrites the previous one. No
  // newline is written until finish().
  std::fprintf(stream, "\r%s", line(done, total, seconds).c_str());
  std::fflush(stream);
}

void ProgressBar::finish() {
  // drawn is cleared so a second call adds no extra newline.
  if (!enabled || !drawn) return;
  std::fputc('\n', stream);
  std::fflush(stream);
  drawn = false;
}

std::string ProgressBar::line(int done, int totalFrames, double seconds) {
  constexpr int kWidth = 20;  // bar cells
  totalFrames = std::max(totalFrames, 1);
  done = std::clamp(done, 0, totalFrames);
  // Integer share of the 20 cells. For example, 30 of 60 frames gives 30*20/60 = 10 filled.
  const int filled = done * kWidth / totalFrames;
  // Appended, not added: GCC 12 at -O3 takes "[" + std::string for an overlapping copy (a false
  // -Wrestrict).
  std::string bar;
  bar.reserve(kWidth + 2 + 96);
  bar.append(1, '[')
      .append(static_cast<std::size_t>(filled), '#')
      .append(static_cast<std::size_t>(kWidth - filled), '.')
      .append(1, ']');
  const double rate = seconds > 0.0 ? done / seconds : 0.0;
  char tail[96];
  if (rate > 0.0) {
    // Frames left divided by the rate, rounded to seconds. For example, 30 frames left at 12.5 fps
    // is 2.4 s, which prints as 0:02.
    const long left = std::lround((totalFrames - done) / rate);
    // The field width is the digit count of the total, so the done count keeps its position as it
    // grows.
    std::snprintf(tail, sizeof tail, " %*d/%d frames  %.1f fps  %ld:%02ld left",
                  static_cast<int>(std::to_string(totalFrames).size()), done, totalFrames, rate,
                  left / 60, left % 60);
  } else {
    std::snprintf(tail, sizeof tail, " %*d/%d frames",
                  static_cast<int>(std::to_string(totalFrames).size()), done, totalFrames);
  }
  return bar + tail;
}

}  // namespace fx::host
