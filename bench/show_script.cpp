#include "bench/show_script.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>

namespace bench {

namespace {

using Clock = std::chrono::steady_clock;

// The script's frame count and its moments (host frames from the start).
constexpr int kShowFrames = 240;
constexpr int kTypingStart = 100;
constexpr int kTypingEvery = 4;  // a letter every four frames: a quick typist at 60 fps
constexpr const char* kTyped = "ENCORE";
constexpr int kFontChange = 140;
constexpr int kAutomationStart = 150;
constexpr int kAutomationEnd = 200;
constexpr int kBackgroundSwitch = 210;

struct StyleSwitch {
  int frame;
  int style;
};
// Layer A walks through the styles that cost the most to reach (every one a first switch).
constexpr StyleSwitch kStyleSwitches[] = {{30, 1}, {45, 5}, {60, 4}, {75, 6}, {90, 3}};

}  // namespace

bool ShowScript::prepare(PluginHost& host) {
  if (!host.parameterIndex("Style", styleIndex) || !host.parameterIndex("Line 1", line1Index) ||
      !host.parameterIndex("Font", fontIndex) || !host.parameterIndex("Size", sizeIndex) ||
      !host.parameterIndex("Position Y", positionYIndex) ||
      !host.parameterIndex("Background", backgroundIndex)) {
    return false;
  }
  positionYDefault = host.module().parameterDefault(positionYIndex);
  sizeDefault = host.module().parameterDefault(sizeIndex);
  return true;
}

void ShowScript::play(PluginHost& host, std::uint64_t layerA, std::uint64_t layerB,
                      std::vector<ShowFrame>& frames) const {
  std::string typed;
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
    const Clock::time_point start = Clock::now();
    host.frame(layerA);
    host.frame(layerB);
    glFinish();
    frames.push_back(
        {std::chrono::duration<double, std::milli>(Clock::now() - start).count(), event});
  }
}

ShowSummary ShowScript::summarise(const std::vector<ShowFrame>& frames) {
  ShowSummary summary;
  if (frames.empty()) {
    return summary;
  }
  std::vector<double> times;
  times.reserve(frames.size());
  for (const ShowFrame& frame : frames) {
    times.push_back(frame.milliseconds);
    if (frame.milliseconds > summary.worst) {
      summary.worst = frame.milliseconds;
      summary.worstEvent = frame.event[0] != '\0' ? frame.event : "steady";
    }
  }
  std::nth_element(times.begin(), times.begin() + static_cast<long>(times.size() / 2), times.end());
  summary.median = times[times.size() / 2];
  return summary;
}

void ShowScript::print(std::FILE* out, const std::vector<ShowFrame>& frames, double trivialMs) {
  const ShowSummary summary = summarise(frames);
  std::map<std::string, double> worstPerEvent;
  for (const ShowFrame& frame : frames) {
    const std::string label = frame.event[0] != '\0' ? frame.event : "steady";
    double& worst = worstPerEvent[label];
    worst = std::max(worst, frame.milliseconds);
  }
  std::fprintf(out, "\nscripted show: %zu host frames of two layers at %dx%d\n", frames.size(),
               PluginHost::kWidth, PluginHost::kHeight);
  std::fprintf(out, "%-44s %12s %12s %12s\n", "", "ms", "x trivial", "x median");
  const auto row = [&](const std::string& label, double ms) {
    std::fprintf(out, "%-44s %12.1f %12.1f %12.2f\n", label.c_str(), ms,
                 trivialMs > 0.0 ? ms / trivialMs : 0.0,
                 summary.median > 0.0 ? ms / summary.median : 0.0);
  };
  row("median frame", summary.median);
  row("worst frame (" + summary.worstEvent + ")", summary.worst);
  for (const auto& [label, ms] : worstPerEvent) {
    row("  worst " + label, ms);
  }
}

}  // namespace bench
