// A glyph outline turned into what the distance field needs: the boundary of the filled area
// (overlapping and composite contours merged), as closed polylines split into coloured edges.
// Units: atlas px at 64 px/em, origin at the pen on the baseline, y up.
#pragma once

#include <cstdint>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H

namespace fontbake {

struct Vec2 {
  double x = 0, y = 0;
};

// Channel bits of an edge colour; a corner's two edges share exactly one of them.
enum : std::uint8_t { kRed = 1, kGreen = 2, kBlue = 4, kWhite = 7 };

// One straight piece of the boundary. The filled side is on the left (outer contours run
// counter-clockwise, holes clockwise). Only the first and last piece of an edge (the ends at a
// corner) extend past their end points along their own line for the pseudo-distance.
struct Segment {
  Vec2 a, b;
  std::uint8_t colour = kWhite;
  bool extendBefore = false;
  bool extendAfter = false;
};

struct GlyphShape {
  std::vector<std::vector<Vec2>> contours;  // closed, the last point is not repeated
  std::vector<Segment> segments;
  // Exact bounding box of the font's outline (curve extrema included); valid when !empty().
  double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
  bool hasOutline = false;
  bool empty() const { return !hasOutline; }
};

// Builds the shape of a glyph loaded unscaled (font units) into `outline`. Returns false when the
// outline cannot be decomposed or merged.
bool buildGlyphShape(GlyphShape& shape, const FT_Outline& outline, int unitsPerEm);

}  // namespace fontbake
