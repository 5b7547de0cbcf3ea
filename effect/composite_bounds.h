// The conservative rectangle of the composite: the pixels where anything but the background can
// show (title, ink, droplets, and their mirror, ghost and contour copies). Outside it every layer
// of ink_main adds exactly nothing, so a background-only pass there and the full program inside
// give the picture of the full program everywhere. Pure CPU: no GL, no allocation.
#pragma once

#include <cstddef>

namespace fx {
struct GlyphVertex;
}

namespace plumora {

struct MainUniforms;

// A rectangle of frame pixels: x, y of the lower left corner (y up), width and height.
struct PixelRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;

  bool empty() const { return width <= 0 || height <= 0; }
  bool operator==(const PixelRect&) const = default;
};

// What the rectangle is computed from besides the composite's uniforms.
struct CompositeBoundsInput {
  const fx::GlyphVertex* glyphs = nullptr;  // the glyph mesh's vertices, mask px (y up)
  std::size_t glyphCount = 0;
  int maskW = 64;  // coverage-mask size, texels: mask px -> frame uv
  int maskH = 64;
  int frameW = 0;  // frame size, pixels
  int frameH = 0;
  float turbGain = 0.7f;  // uGain of ink_turb: bounds the turbulence values
};

// Returns the largest value the turbulence texture can hold for detail gain `gain`: every octave
// of gradient noise stays within 1.4, the fractal sum is an average of octaves, and ink_turb
// divides it by 0.229 - 0.1375 gain.
float turbulenceBound(float gain);

// Returns the pixels of the frame where the composite can differ from its background, aligned
// to even pixel coordinates and clipped to the frame; empty when the title shows nothing. The
// neon glow blurs over a reach this does not model: callers draw that style whole.
PixelRect compositeBounds(const MainUniforms& u, const CompositeBoundsInput& in);

}  // namespace plumora
