// Where the composite can differ from its background: columns across the frame, each with the
// rows where title, ink, droplets or their mirror, ghost and contour copies can show. Outside them
// every layer of ink_main adds exactly nothing, so a background-only pass there and the full
// program inside give the picture of the full program everywhere. Pure CPU: no GL, no allocation.
#pragma once

#include <cstddef>

#include "shaders/geometry.h"

namespace fx {
struct GlyphVertex;
}

namespace plumora {

struct MainUniforms;

// The largest magnitude ink_turb writes: the regions below hold for any turbulence within it.
using ink::kTurbulenceLimit;

// A rectangle of frame pixels: x, y of the lower left corner (y up), width and height.
struct PixelRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;

  bool empty() const { return width <= 0 || height <= 0; }
  bool operator==(const PixelRect&) const = default;
};

// What the region is computed from besides the composite's uniforms.
struct CompositeBoundsInput {
  const fx::GlyphVertex* glyphs = nullptr;  // the glyph mesh's vertices, six per quad, mask px
  std::size_t glyphCount = 0;
  int maskW = 64;  // coverage-mask size, texels: mask px -> frame uv
  int maskH = 64;
  int frameW = 0;  // frame size, pixels
  int frameH = 0;
};

// Columns across the frame: column i holds pixels [x[i], x[i + 1]) and, of them, the rows
// [y0[i], y1[i]) where the composite can differ from its background (none when y1 <= y0). Every
// edge is an even pixel coordinate (or the frame's edge), so 2x2 pixel quads are never split.
struct CompositeRegion {
  static constexpr int kMaxColumns = 64;
  int columns = 0;
  int x[kMaxColumns + 1] = {};
  int y0[kMaxColumns] = {};
  int y1[kMaxColumns] = {};
  PixelRect bounds;  // the smallest rectangle holding every column's rows; empty: nothing shows

  bool empty() const { return bounds.empty(); }
  // True when every row of every column of a frame w x h pixels is in the region.
  bool coversFrame(int w, int h) const;
};

// The parts of the region's bound that invert a formula of the shaders, for the tests that hold
// them to it.
//
// How far (in local ink heights) the ink of u can reach before its field is `margin` frame
// heights below showing: where a tongue with the turbulence at its limit falls to -margin
// (ink::tongueField), or where the droplets' chance falls to the least that draws one.
float reachInLocalHeights(const MainUniforms& u, float margin);
// How far (frame heights) past a column's first letter the lean's seed cost (ink::seedCost) lets a
// reach of `up` frame heights curl back.
float curlBack(float up);
// An upper bound of ink_main's column profile of ink channel `channel` over columns [x0, x1],
// frame heights.
float profileBound(const MainUniforms& u, int channel, float x0, float x1);

// Returns the region of a frame whose composite differs from the background everywhere: one
// column, every row.
CompositeRegion wholeFrameRegion(int frameW, int frameH);

// Returns the region of the frame where the composite can differ from its background; empty
// when the title shows nothing. The neon glow blurs over a reach this does not model: callers
// draw that style whole.
CompositeRegion compositeRegion(const MainUniforms& u, const CompositeBoundsInput& in);

}  // namespace plumora
