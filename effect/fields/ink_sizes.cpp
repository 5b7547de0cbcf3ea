#include "effect/fields/ink_sizes.h"

#include <algorithm>
#include <cmath>

namespace plumora {
namespace {

// Returns the integer nearest to x, halves away from zero.
int nearest(float x) {
  return static_cast<int>(std::lround(x));
}

// Returns the turbulence width for a frame extent of x pixels.
int turbulenceExtent(int x) {
  if (x >= 1536) return 768;
  if (x <= 129) return 64;
  return x / 2;
}

}  // namespace

InkSizes inkSizes(int width, int height) {
  InkSizes s;
  s.width = width;
  s.height = height;
  s.aspect = height <= 1 ? static_cast<float>(width)
                         : static_cast<float>(width) / static_cast<float>(height);

  s.maskH = height <= 1 ? 64 : std::clamp(height, 64, 1080);
  s.maskW = std::max(nearest(static_cast<float>(s.maskH) * s.aspect), 64);
  if (s.maskW > 4096) {
    s.maskW = 4096;
    s.maskH = std::max(nearest(4096.0f / s.aspect), 64);
  }

  int base = 0;
  if (s.aspect >= 1.0f) {
    s.turbW = turbulenceExtent(width);
    base = std::max(nearest(static_cast<float>(s.turbW) / s.aspect), 16);
  } else {
    base = turbulenceExtent(height);
    s.turbW = std::max(nearest(s.aspect * static_cast<float>(base)), 16);
  }
  s.turbH = std::min(nearest(2.25f * static_cast<float>(base)), 2048);
  return s;
}

}  // namespace plumora
