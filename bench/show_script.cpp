/*
 * Drives two instances through a fixed 240-frame script with the host's index-based setters,
 * timing each host frame in wall clock and in process CPU time. prepare must run first: it
 * resolves the indices and reads the defaults the automation swings around. play applies each
 * change due at a frame before drawing it. summarise and print then group the records by labelOf:
 * the frame's own event, the event it trails, or "steady".
 */
#include "bench/show_script.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <map>

namespace bench {

namespace {

using Clock = std::chrono::steady_clock;

// The script's frame count and its moments (host frames from the start).
constexpr int kShowFrames = 240;
// Letters land at frames 100, 104, … 120, so all six of kTyped are in before the font change at
// 140.
constexpr int kTypingStart = 100;
constexpr int kTypingEvery = 4;  // a letter every four frames: a quick typist at 60 fps
constexpr const char* kTyped = "ENCORE";
constexpr int kFontChange = 140;
constexpr int kAutomationStart = 150;
constexpr int kAutomationEnd = 200;
constexpr int kBackgroundSwitch = 210;

// CLOCK_PROCESS_CPUTIME_ID sums every thread of the process; the seconds and nanoseconds are
// joined into ms.
double processCpuMilliseconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return 1e3 * static_cast<double>(t.tv_sec) + 1e-6 * static_cast<double>(t.tv_nsec);
}

// The label a frame's figures are counted under: its event, the event it follows, or "steady".
std::string labelOf(const ShowFrame& frame) {
  if (frame.event[0] != '\0') return frame.event;
  if (frame.after[0] != '\0') return frame.after;
  return "steady";
}

struct StyleSwitch {
  int frame;
  int style;
};
// Layer A walks through the styles that cost the most to reach (every one a first switch).
constexpr StyleSwitch kStyleSwitches[] = {{30, 1}, {45, 5}, {60, 4}, {75, 6}, {90, 3}};

}  // namespace

// The || chain stops at the first unknown name, so the indices after it keep their previous
// values.
bool ShowScript::prepare(PluginHost& host) {
  if (!host.parameterIndex("Style", styleIndex) || !host.parameterIndex("Line 1", line1Index) ||
      !host.parameterIndex("Font", fontIndex) || !host.parameterIndex("Size", sizeIndex) ||
      !host.parameterIndex("Position Y", positionYIndex) ||
      !host.parameterIndex("Background", backgroundIndex)) {
    return false;
  }
  // The module's own defaults replace the member initialisers, so the automation oscillates around
  // what the module declares.
  positionYDefault = host.module().parameterDefault(positionYIndex);
  sizeDefault = host.module().parameterDefault(sizeIndex);
  return true;
}

void ShowScript::play(PluginHost& host, std::uint64_t layerA, std::uint64_t layerB,
                      std::vector<ShowFrame>& frames) const {
  std::string typed;
  const char* lastEvent = "";
  // Starts outside the after-event window, so no frame trails an event until one has happened.
  int sinceEvent = kFramesAfterEvent + 1;
  for (int frame = 0; frame < kShowFrames; ++frame) {
    const char* event = "";
    for (const StyleSwitch& change : kStyleSwitches) {
      if (change.frame == frame) {
        host.setValue(layerA, styleIndex, host.optionValue(styleIndex, change.style));
        event = "style switch";
      }
    }
    const int typing = frame - kTypingStart;
    if (typing >= 0 && typing % kTypingEvery == 0 &&
        typing / kTypingEvery < static_cast<int>(std::char_traits<char>::length(kTyped))) {
      typed.push_back(kTyped[typing / kTypingEvery]);
      host.setText(layerB, line1Index, typed.c_str());
      event = "title typed (one letter)";
    }
    if (frame == kFontChange) {
      host.setValue(layerA, fontIndex, host.optionValue(fontIndex, 2));
      event = "font change";
    }
    // Every frame from 150 to 199 is an event, so the trailing window only opens at 200. The sines
    // start at 0, so the first value is the default.
    if (frame >= kAutomationStart && frame < kAutomationEnd) {
      const float t = static_cast<float>(frame - kAutomationStart);
      host.setValue(layerA, positionYIndex, positionYDefault + 0.05f * std::sin(0.2f * t));
      host.setValue(layerB, sizeIndex, sizeDefault + 0.03f * std::sin(0.15f * t));
      event = "Position Y + Size automated";
    }
    if (frame == kBackgroundSwitch) {
      host.setValue(layerA, backgroundIndex, host.optionValue(backgroundIndex, 1));
      event = "Background to Transparent";
    }
    const char* after = "";
    if (event[0] != '\0') {
      lastEvent = event;
      sinceEvent = 0;
    } else if (++sinceEvent <= kFramesAfterEvent) {
      after = lastEvent;
    }
    // The clocks start after the parameter changes, so a frame's time is its two draws plus
    // glFinish's wait for the renderer.
    const Clock::time_point start = Clock::now();
    const double cpuStart = processCpuMilliseconds();
    host.frame(layerA);
    host.frame(layerB);
    glFinish();
    frames.push_back({std::chrono::duration<double, std::milli>(Clock::now() - start).count(),
                      processCpuMilliseconds() - cpuStart, event, after});
  }
}

// An empty list gives the all-zero summary. Only a strictly larger time replaces a worst, so ties
// keep the earlier frame.
ShowSummary ShowScript::summarise(const std::vector<ShowFrame>& frames) {
  ShowSummary summary;
  if (frames.empty()) {
    return summary;
  }
  std::vector<double> times;
  std::vector<double> cpuTimes;
  times.reserve(frames.size());
  cpuTimes.reserve(frames.size());
  for (const ShowFrame& frame : frames) {
    times.push_back(frame.milliseconds);
    cpuTimes.push_back(frame.cpuMilliseconds);
    if (frame.milliseconds > summary.worst) {
      summary.worst = frame.milliseconds;
      summary.worstFrameCpu = frame.cpuMilliseconds;
      summary.worstEvent = labelOf(frame);
    }
    if (frame.cpuMilliseconds > summary.worstCpu) {
      summary.worstCpu = frame.cpuMilliseconds;
      summary.worstCpuFrameWall = frame.milliseconds;
      summary.worstCpuEvent = labelOf(frame);
    }
  }
  // The element at size/2 is the upper median for an even count; 240 frames give the 121st
  // smallest.
  const auto median = [](std::vector<double>& values) {
    std::nth_element(values.begin(), values.begin() + static_cast<long>(values.size() / 2),
                     values.end());
    return values[values.size() / 2];
  };
  summary.median = median(times);
  summary.medianCpu = median(cpuTimes);
  return summary;
}

// Each label's row takes its largest wall time and its largest CPU time separately, so the two can
// come from different frames. Labels appear in the map's alphabetical order.
void ShowScript::print(std::FILE* out, const std::vector<ShowFrame>& frames, double trivialMs) {
  const ShowSummary summary = summarise(frames);
  struct Worst {
    double wall = 0.0;
    double cpu = 0.0;
  };
  std::map<std::string, Worst> worstPerEvent;
  for (const ShowFrame& frame : frames) {
    Worst& worst = worstPerEvent[labelOf(frame)];
    worst.wall = std::max(worst.wall, frame.milliseconds);
    worst.cpu = std::max(worst.cpu, frame.cpuMilliseconds);
  }
  std::fprintf(out, "\nscripted show: %zu host frames of two layers at %dx%d", frames.size(),
               PluginHost::kWidth, PluginHost::kHeight);
  std::fprintf(out, " (an event's row: its frame and the %d after it)\n", kFramesAfterEvent);
  std::fprintf(out, "%-44s %12s %12s %12s %12s %12s\n", "", "ms", "x trivial", "x median", "cpu ms",
               "cpu x median");
  const auto row = [&](const std::string& label, double ms, double cpuMs) {
    // A zero denominator prints 0.0 as the ratio rather than dividing.
    std::fprintf(out, "%-44s %12.1f %12.1f %12.2f %12.1f %12.2f\n", label.c_str(), ms,
                 trivialMs > 0.0 ? ms / trivialMs : 0.0,
                 summary.median > 0.0 ? ms / summary.median : 0.0, cpuMs,
                 summary.medianCpu > 0.0 ? cpuMs / summary.medianCpu : 0.0);
  };
  row("median frame", summary.median, summary.medianCpu);
  row("worst frame (" + summary.worstEvent + ")", summary.worst, summary.worstFrameCpu);
  row("worst in processor time (" + summary.worstCpuEvent + ")", summary.worstCpuFrameWall,
      summary.worstCpu);
  for (const auto& [label, worst] : worstPerEvent) {
    row("  worst " + label, worst.wall, worst.cpu);
  }
}

}  // namespace bench
