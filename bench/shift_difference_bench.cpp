// Not a timing: how far a title moved by "Position X" / "Position Y" alone, drawn from the fields
// of its last rebuild read at an offset, lies from the same picture drawn from fields rebuilt
// where the title now is, at 1920 x 1080 over a sweep of offsets in a few styles. For scale, each
// line also gives the difference between two rebuilt pictures half a pixel apart. With
// PLUMORA_SHIFT_PICTURES=<folder> it also writes both pictures of each case there.
//
// Through plugMain only, as a host drives it: an instance rebuilds its fields at the moved
// position (the first change after instantiation always rebuilds), then is moved back by the
// offset, which it draws from the fields it has; a fresh instance draws the same values from
// fields of its own. The clock stands still ("Flow Speed" and "Beat Pulse" 0), so the two differ
// only by where their fields were built.
#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/plugin_host.h"
#include "host/png_image.h"

namespace {

using bench::PluginHost;

struct Difference {
  int max = 0;        // largest channel difference, levels
  double mean = 0.0;  // mean channel difference, levels
};

Difference differenceOf(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
  Difference d;
  if (a.size() != b.size() || a.empty()) return Difference{255, 255.0};
  double sum = 0.0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const int diff = std::abs(int(a[i]) - int(b[i]));
    d.max = std::max(d.max, diff);
    sum += diff;
  }
  d.mean = sum / static_cast<double>(a.size());
  return d;
}

class Sweep {
 public:
  explicit Sweep(PluginHost& pluginHost) : host(pluginHost) {}

  // The values every picture shares; false when a name is unknown.
  bool setCommon(std::uint64_t instance, float style, float x, float y) {
    host.setStyle(instance, static_cast<int>(style));
    return host.setNumber(instance, "Flow Speed", 0.0f) &&
           host.setNumber(instance, "Beat Pulse", 0.0f) &&
           host.setNumber(instance, "Position X", x) && host.setNumber(instance, "Position Y", y);
  }

  // Draws one frame of the instance and returns the host framebuffer's pixels.
  std::vector<std::uint8_t> draw(std::uint64_t instance) {
    host.frame(instance);
    std::vector<std::uint8_t> pixels;
    host.gl().readPixels(pixels);
    return pixels;
  }

  // A fresh instance's first frame at these values: fields built where the title is.
  std::vector<std::uint8_t> rebuilt(float style, float x, float y) {
    const std::uint64_t instance = host.instantiate();
    std::vector<std::uint8_t> pixels;
    if (instance != 0 && setCommon(instance, style, x, y)) pixels = draw(instance);
    host.deinstantiate(instance);
    return pixels;
  }

  // The fields built at (x + dx, y + dy), the title drawn at (x, y).
  std::vector<std::uint8_t> moved(float style, float x, float y, float dx, float dy) {
    const std::uint64_t instance = host.instantiate();
    std::vector<std::uint8_t> pixels;
    if (instance != 0 && setCommon(instance, style, x + dx, y + dy)) {
      draw(instance);
      host.setNumber(instance, "Position X", x);
      host.setNumber(instance, "Position Y", y);
      pixels = draw(instance);
    }
    host.deinstantiate(instance);
    return pixels;
  }

 private:
  PluginHost& host;
};

}  // namespace

int main() {
  PluginHost host;
  if (!host.open(PLUMORA_MODULE_PATH)) {
    std::fprintf(stderr, "plumora_shift_difference_bench: %s\n", host.error().c_str());
    return 1;
  }
  Sweep sweep(host);
  const float styles[] = {0.0f, 1.0f, 2.0f, 5.0f, 6.0f};
  const float offsets[][2] = {{0.003f, 0.0f},   {-0.0137f, 0.0f}, {0.04f, 0.0f},
                              {-0.04f, 0.021f}, {0.0f, -0.033f},  {0.0711f, 0.0f}};
  const float halfPixel = 0.5f / static_cast<float>(PluginHost::kWidth);
  Difference worst;
  double meanSum = 0.0;
  double halfSum = 0.0;
  int count = 0;
  for (float style : styles) {
    for (const auto& o : offsets) {
      const std::vector<std::uint8_t> moved = sweep.moved(style, 0.5f, 0.5f, o[0], o[1]);
      const std::vector<std::uint8_t> rebuilt = sweep.rebuilt(style, 0.5f, 0.5f);
      const Difference d = differenceOf(moved, rebuilt);
      if (const char* folder = std::getenv("PLUMORA_SHIFT_PICTURES")) {
        const std::string name = std::string(folder) + "/style" +
                                 std::to_string(static_cast<int>(style)) + "_" +
                                 std::to_string(count);
        fx::host::writePng(name + "_moved.png", PluginHost::kWidth, PluginHost::kHeight,
                           moved.data());
        fx::host::writePng(name + "_rebuilt.png", PluginHost::kWidth, PluginHost::kHeight,
                           rebuilt.data());
      }
      const Difference half = differenceOf(sweep.rebuilt(style, 0.5f + halfPixel, 0.5f), rebuilt);
      std::printf(
          "style %.0f fields %+.4f %+.4f away: max %d mean %.5f; rebuilt half a px apart: max %d "
          "mean %.5f\n",
          static_cast<double>(style), static_cast<double>(o[0]), static_cast<double>(o[1]), d.max,
          d.mean, half.max, half.mean);
      std::fflush(stdout);
      halfSum += half.mean;
      worst.max = std::max(worst.max, d.max);
      worst.mean = std::max(worst.mean, d.mean);
      meanSum += d.mean;
      ++count;
    }
  }
  std::printf(
      "over %d pictures: max %d, worst mean %.5f, mean of means %.5f (half a px apart: %.5f)\n",
      count, worst.max, worst.mean, meanSum / count, halfSum / count);
  return 0;
}
