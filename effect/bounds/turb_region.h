// Which texels of the turbulence texture a frame's composite can read, so the turbulence pass
// draws only those. Pure CPU: no GL, no allocation.
#pragma once

#include "effect/frame/frame_uniforms.h"

namespace plumora {

// Part of the frame the composite's field evaluations cover, uv 0..1 (y up); the whole frame
// unless the composite is known to evaluate the ink only inside a smaller rectangle.
struct FrameArea {
  float x0 = 0.0f;
  float y0 = 0.0f;
  float x1 = 1.0f;
  float y1 = 1.0f;
};

// Texels [x0, x1) x [y0, y1) of the turbulence texture, rows from the bottom.
struct TexelRect {
  int x0 = 0;
  int y0 = 0;
  int x1 = 0;
  int y1 = 0;
  bool empty() const { return x1 <= x0 || y1 <= y0; }
};

// Returns the texels the composite can sample for the uniforms u over the frame area `area`: the
// ink field is read at the pixel itself and, where the look switches them on, at the ghost, mirror
// and contour copies' mappings, each through a bilinear tap (two texels a side) and with a texel
// of margin for rounding. Empty when the composite reads no turbulence at all ("No Ink", or ink of
// no height). Texels outside may hold anything.
TexelRect turbulenceSampledTexels(const MainUniforms& u, int turbW, int turbH,
                                  const FrameArea& area = FrameArea{});

}  // namespace plumora
