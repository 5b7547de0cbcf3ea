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

// The layers of the composite the region tracks apart: each adds exactly nothing outside its own
// rows, so a piece of the frame is drawn by a program compiled for the layers that can show there.
namespace region_layer {
inline constexpr int kTitle = 0;    // the title, its ink and droplets
inline constexpr int kMirror = 1;   // the mirror copy
inline constexpr int kGhost = 2;    // the ghost copy
inline constexpr int kContour = 3;  // the contour lines of the off-screen copy
inline constexpr int kGlow = 4;     // the neon glow around the title's lines
inline constexpr int kCount = 5;
inline constexpr unsigned kAll = (1u << kCount) - 1u;
}  // namespace region_layer

// Columns across the frame: column i holds pixels [x[i], x[i + 1]) and, of them, the rows
// [layerY0[l][i], layerY1[l][i]) where layer l (region_layer) can show (none when y1 <= y0), and
// [y0[i], y1[i]), the smallest run of rows holding every layer's. Every edge is an even pixel
// coordinate (or the frame's edge), so 2x2 pixel quads are never split.
struct CompositeRegion {
  static constexpr int kMaxColumns = 64;
  static constexpr int kLayers = region_layer::kCount;
  int columns = 0;
  int x[kMaxColumns + 1] = {};
  int y0[kMaxColumns] = {};
  int y1[kMaxColumns] = {};
  int layerY0[kLayers][kMaxColumns] = {};
  int layerY1[kLayers][kMaxColumns] = {};
  PixelRect bounds;  // the smallest rectangle holding every column's rows; empty: nothing shows

  bool empty() const { return bounds.empty(); }
  // True when every row of every column of a frame w x h pixels is in the region.
  bool coversFrame(int w, int h) const;
};

// A rectangle of the frame and the layers (bits of region_layer) that can show in it; 0: the
// background alone.
struct CompositePiece {
  PixelRect rect;
  unsigned layers = 0;
};

// The frame cut into pieces of one set of layers each: every pixel in exactly one piece. Pieces
// of neighbouring columns with the same rows and layers are one.
struct CompositePieces {
  // A column holds at most two edges per layer and the frame's two; the background beside the
  // columns, two more.
  static constexpr int kMax = CompositeRegion::kMaxColumns * (2 * CompositeRegion::kLayers + 1) + 2;
  int count = 0;
  CompositePiece piece[kMax];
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
// column, every row, every layer.
CompositeRegion wholeFrameRegion(int frameW, int frameH);

// Returns the region of the frame where the composite can differ from its background, layer by
// layer; empty when the title shows nothing. The title's rows are a skyline (each column as high
// as its ink can reach), and so are the copies' (the title's skyline mapped as the copy maps the
// frame); the neon glow's are the title's lines grown by the blur's reach.
CompositeRegion compositeRegion(const MainUniforms& u, const CompositeBoundsInput& in);

// Returns the smallest rectangle holding layer `layer`'s rows of every column; empty: none.
PixelRect layerBounds(const CompositeRegion& region, int layer);

// Cuts a frame frameW x frameH pixels into the pieces of `region`. Allocates nothing.
void compositePieces(const CompositeRegion& region, int frameW, int frameH,
                     CompositePieces& pieces);

}  // namespace plumora
