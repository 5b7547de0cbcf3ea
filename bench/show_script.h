// ShowScript: what a performer does in a set, as a fixed run of host frames of two stacked
// instances (two layers of one composition): style switches, a title typed letter by letter, a font
// change, "Position Y" and "Size" automation, a switch to a transparent background, with steady
// stretches between. Each host frame draws both layers and waits for the renderer, so its time is
// what the host's frame budget must hold; the frame in which something changed carries its label,
// and the few after it carry it too as the frames its work may be spread over.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "bench/plugin_host.h"

namespace bench {

// Frames after an event that count as its own: a rebuild spread over frames lands there, and the
// new picture must show within them.
inline constexpr int kFramesAfterEvent = 3;

struct ShowFrame {
  double milliseconds = 0.0;     // both layers, glFinish included
  double cpuMilliseconds = 0.0;  // the process's processor time meanwhile (every thread)
  const char* event = "";        // what the performer did at this frame; empty on a steady frame
  // The event of up to kFramesAfterEvent frames before, on a frame without one of its own.
  const char* after = "";
};

// The run's figures, in ms (wall clock, and processor time, which a loaded machine disturbs
// less); worst is the largest frame and worstEvent its label.
struct ShowSummary {
  double median = 0.0;
  double worst = 0.0;
  std::string worstEvent;
  double worstFrameCpu = 0.0;  // the processor time of that worst frame
  double medianCpu = 0.0;
  double worstCpu = 0.0;  // the frame with the most processor time, its wall clock and label
  double worstCpuFrameWall = 0.0;
  std::string worstCpuEvent;
};

class ShowScript {
 public:
  // Looks up the parameters the script drives; false with host.error() set.
  bool prepare(PluginHost& host);
  // Plays the whole script on the two instances (made and warmed by the caller) and appends one
  // record per host frame. Leaves the instances in the look the script ends with.
  void play(PluginHost& host, std::uint64_t layerA, std::uint64_t layerB,
            std::vector<ShowFrame>& frames) const;

  static ShowSummary summarise(const std::vector<ShowFrame>& frames);
  // The per-event table: each event's largest frame (its own or one of the kFramesAfterEvent after
  // it), as ratios to the trivial pass and the median, in wall clock and processor time.
  static void print(std::FILE* out, const std::vector<ShowFrame>& frames, double trivialMs);

 private:
  std::uint32_t styleIndex = 0;
  std::uint32_t line1Index = 0;
  std::uint32_t fontIndex = 0;
  std::uint32_t sizeIndex = 0;
  std::uint32_t positionYIndex = 0;
  std::uint32_t backgroundIndex = 0;
  float positionYDefault = 0.26f;
  float sizeDefault = 0.13f;
};

}  // namespace bench
