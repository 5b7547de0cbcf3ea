#include "effect/bounds/composite_bounds.h"

#include <algorithm>
#include <cmath>

#include "effect/frame/frame_uniforms.h"
#include "shaders/geometry.h"
#include "text/glyph_mesh.h"

namespace plumora {

namespace {

// A rectangle in frame units: x in frame heights from the left edge (P.x), y in frame heights
// from the bottom (y up).
struct Box {
  float x0 = 0.0f, y0 = 0.0f, x1 = 0.0f, y1 = 0.0f;
  bool empty = true;

  void add(const Box& b) {
    if (b.empty) return;
    if (empty) {
      *this = b;
      return;
    }
    x0 = std::min(x0, b.x0);
    y0 = std::min(y0, b.y0);
    x1 = std::max(x1, b.x1);
    y1 = std::max(y1, b.y1);
  }
};

// The glyph quads in frame units, where the title is now (the fields hold it where the last
// rebuild placed it; it has moved by the field shift since), and the line of each: each line's
// ink grows from its own letters.
struct Quads {
  static constexpr std::size_t kMax = fx::GlyphMesh::kReservedVertices / 6;
  static constexpr int kBothLines = 2;
  Box quad[kMax];
  int line[kMax] = {};  // 0 Line 1, 1 Line 2, kBothLines for quads merged past kMax
  std::size_t count = 0;
  Box all;
};

void collectQuads(const MainUniforms& u, const CompositeBoundsInput& in, Quads& quads) {
  const float aspect = u.aspect;
  for (std::size_t first = 0; first < in.glyphCount; first += 6) {
    Box q;
    const std::size_t end = std::min(first + 6, in.glyphCount);
    for (std::size_t i = first; i < end; ++i) {
      const float x =
          (in.glyphs[i].posUV[0] / static_cast<float>(in.maskW) + u.fieldShift[0]) * aspect;
      const float y = in.glyphs[i].posUV[1] / static_cast<float>(in.maskH) + u.fieldShift[1];
      q.add(Box{x, y, x, y, false});
    }
    quads.all.add(q);
    const int line = in.glyphs[first].b[0] < 0.5f ? 0 : 1;  // line id 0.25 or 0.75
    if (quads.count < Quads::kMax) {
      quads.line[quads.count] = line;
      quads.quad[quads.count++] = q;
    } else {
      // More quads than a mesh holds: merged into the last, with the reach of either line.
      quads.quad[Quads::kMax - 1].add(q);
      quads.line[Quads::kMax - 1] = Quads::kBothLines;
    }
  }
}

// The shaders' hash11 in double: where it differs from the float one the value is ill-conditioned
// (a fract close to a whole number), and the GPU may land on either side.
double hash11InDouble(double p) {
  const auto fract = [](double v) { return v - std::floor(v); };
  p = fract(p * static_cast<double>(0.1031f));
  p *= p + static_cast<double>(33.33f);
  p *= p + p;
  return fract(p);
}

// Returns an upper bound of hash11(latticeWrap(i)) on the GPU for whole number i.
float hashBound(float i) {
  const float wrapped = ink::latticeWrap(i);
  const float f = ink::hash11(wrapped);
  const double d = hash11InDouble(static_cast<double>(wrapped));
  if (std::fabs(static_cast<double>(f) - d) > 0.01) return 1.0f;
  return std::min(f + 0.01f, 1.0f);
}

// Returns an upper bound of the shaders' vnoise1 over [a, b]. Between two lattice points the
// noise blends their hashes by a smoothstep, monotonic, so its largest value is at an end of the
// interval or at a lattice point inside. The interval is widened by the GPU's rounding of a and b
// (a float resolves 0.002 cells at the lattice's edge), the blend's steepest slope is 1.5.
float vnoiseMax(float a, float b) {
  constexpr float kSlack = 0.01f;  // cells
  const float lo = std::min(a, b) - kSlack;
  const float hi = std::max(a, b) + kSlack;
  if (!(hi - lo <= 64.0f)) return 1.0f;  // wide, or not finite: no bound worth the work
  const auto blendAt = [](float z) {
    const float i = std::floor(z);
    const float f = z - i;
    const float smooth = f * f * (3.0f - 2.0f * f);
    const float h0 = hashBound(i);
    return h0 + (hashBound(i + 1.0f) - h0) * smooth;
  };
  float m = std::max(blendAt(lo), blendAt(hi));
  for (float i = std::floor(lo) + 1.0f; i <= hi; i += 1.0f) {
    m = std::max(m, hashBound(i));
  }
  return std::min(m + 1.5f * kSlack, 1.0f);
}

// The channels of a line: rising, falling.
constexpr int kRiseChannel[3] = {0, 1, 0};
constexpr int kFallChannel[3] = {2, 3, 2};

// The largest local ink height over columns [x0, x1] (frame heights of P.x) per line (Line 1,
// Line 2, either), for the directions drawn, from the lines' column profiles; 0 for a direction
// not drawn.
void localHeightBounds(const MainUniforms& u, bool rise, bool fall, float inkH, float x0, float x1,
                       float (&riseHeight)[3], float (&fallHeight)[3]) {
  for (int line = 0; line < 2; ++line) {
    if (rise) {
      const int c = kRiseChannel[line];
      riseHeight[line] = ink::localInkHeight(c, inkH, profileBound(u, c, x0, x1));
    }
    if (fall) {
      const int c = kFallChannel[line];
      fallHeight[line] = ink::localInkHeight(c, inkH, profileBound(u, c, x0, x1));
    }
  }
  riseHeight[Quads::kBothLines] = std::max(riseHeight[0], riseHeight[1]);
  fallHeight[Quads::kBothLines] = std::max(fallHeight[0], fallHeight[1]);
}

// The ink's reach from the letters, frame heights, for a local ink height.
struct Reach {
  float up = 0.0f;    // beyond the letters' tops (rising) or bottoms (falling)
  float back = 0.0f;  // back past a letter's top (rising) or bottom (falling) beside it
};

// The reach `inkHeights` local ink heights up, and how far back past a column's first letter it
// curls.
Reach reachOf(float inkHeights, float localHeight, float texel) {
  Reach r;
  r.up = 1.02f * inkHeights * localHeight + texel;
  r.back = curlBack(r.up) + texel;
  return r;
}

// What the title's ink looks like from the CPU: direction, full ink height, reach in ink heights,
// how far the turbulence moves the column the lean is read at.
struct InkReach {
  bool rise = false;
  bool fall = false;
  float inkH = 0.0f;
  float inkHeights = 0.0f;
  float wobble = 0.0f;
};

InkReach inkReachOf(const MainUniforms& u, float margin) {
  InkReach r;
  r.inkH = ink::inkHeight(u.splash, u.reveal, u.pulse);
  if (!(r.inkH >= ink::kLeastInkHeight)) return r;
  r.rise = u.dir == 0 || u.dir == 2;
  r.fall = u.dir == 1 || u.dir == 2;
  r.inkHeights = reachInLocalHeights(u, margin);
  // (turb.r + turb.b) kWobble uInkScale: a direction that is not drawn leaves its channels 0.
  r.wobble = ink::kWobble * std::max(u.inkScale, 0.0f) * kTurbulenceLimit *
             ((r.rise ? 1.0f : 0.0f) + (r.fall ? 1.0f : 0.0f));
  return r;
}

// Beyond the bottom and top edges of the fields (the frame's, or where the fields end after the
// title moved by shiftY) the ink field reads the fields' edge row, and only the distances that
// point away from the letters grow: rising ink's above, falling ink's below. So rising ink that
// can show on the bottom edge row repeats below it in its columns without end, and falling ink
// on the top edge row above it; a copy looking there, or a moved title, draws that. Widens rows
// (frame heights of field points) accordingly.
void extendPastFieldEdges(Box& rows, const InkReach& ink, float shiftY) {
  constexpr float kWithoutEnd = 1.0e4f;
  if (rows.empty) return;
  if (ink.rise && rows.y0 <= std::max(shiftY, 0.0f)) rows.y0 = -kWithoutEnd;
  if (ink.fall && rows.y1 >= std::min(1.0f + shiftY, 1.0f)) rows.y1 = kWithoutEnd;
}

// Returns the rows (frame heights) of the column [x0, x1] (frame heights) where the ink field
// evaluated there comes within `margin` of showing (the title itself, or a copy at its field
// points): the letters of the quads near it and their ink, which rises at most the column's
// reach for the quad's line above its top, less kLeanCost per unit sideways (so the region is
// a skyline, not a box), and curls only a little way back past it. (A line's ink is measured from
// its own letters only: the lean's seeds and the open-side flags are per line.)
Box titleColumn(const MainUniforms& u, const Quads& quads, const InkReach& ink, float margin,
                float x0, float x1) {
  Box rows;
  const float texel = 3.0f / u.maskH;
  const float grow = margin + texel;
  float riseHeight[3] = {};
  float fallHeight[3] = {};
  localHeightBounds(u, ink.rise, ink.fall, ink.inkH, x0, x1, riseHeight, fallHeight);
  Reach riseOf[3];
  Reach fallOf[3];
  for (int line = 0; line < 3; ++line) {
    riseOf[line] = reachOf(ink.inkHeights, riseHeight[line], texel);
    fallOf[line] = reachOf(ink.inkHeights, fallHeight[line], texel);
  }
  for (std::size_t i = 0; i < quads.count; ++i) {
    const Box& q = quads.quad[i];
    const Reach& rise = riseOf[quads.line[i]];
    const Reach& fall = fallOf[quads.line[i]];
    const float gap = std::max({q.x0 - x1, x0 - q.x1, 0.0f});
    if (gap <= grow) rows.add(Box{x0, q.y0 - grow, x1, q.y1 + grow, false});
    // Sideways cost of reaching this column from the quad, frame heights of reach.
    const float side = ink::kLeanCost * std::max(gap - ink.wobble - texel, 0.0f);
    if (ink.rise && side < rise.up) {
      rows.add(Box{x0, q.y0 - rise.back - grow, x1, q.y1 + rise.up - side + grow, false});
    }
    if (ink.fall && side < fall.up) {
      rows.add(Box{x0, q.y0 - fall.up + side - grow, x1, q.y1 + fall.back + grow, false});
    }
  }
  extendPastFieldEdges(rows, ink, u.fieldShift[1]);
  return rows;
}

// The frame heights (P.x) of column i's pixels, two pixels wider on each side: the helper
// invocations of 2x2 quads next to the column and the rounding of vUV.
void columnSpan(const CompositeRegion& region, int i, int frameW, float aspect, float& x0,
                float& x1) {
  const float w = static_cast<float>(frameW);
  x0 = static_cast<float>(region.x[i] - 2) / w * aspect;
  x1 = static_cast<float>(region.x[i + 1] + 2) / w * aspect;
}

}  // namespace

// How far the ink field of ink_main reaches, in units of the local ink height, before it is
// `margin` frame heights below showing: the reach s at which a tongue's field (ink::tongueField)
// with the turbulence at its limit falls to -margin, or where the droplets' chance with the zone
// (ink::dropZone) and the turbulence at its limit falls to the least that draws one.
float reachInLocalHeights(const MainUniforms& u, float margin) {
  const float body = std::max(u.body, 1e-3f);
  const float tongue =
      1.0f + (kTurbulenceLimit - u.thresh + margin / std::max(u.turbScale, 1e-6f)) / body;
  const auto chanceAt = [&u](float s) {
    return ink::dropChance(u.drops, ink::dropZone(s), 4.0f * kTurbulenceLimit);
  };
  // The zone is 1 at s = 1 and falls to 0 by kDropFadeEnd; bisection for where the chance drops
  // to the least.
  float droplet = 0.0f;
  if (chanceAt(1.0f) > ink::kDropLeastChance) {
    float lo = 1.0f;
    float hi = ink::kDropFadeEnd;
    for (int i = 0; i < 24; ++i) {
      const float mid = 0.5f * (lo + hi);
      (chanceAt(mid) > ink::kDropLeastChance ? lo : hi) = mid;
    }
    droplet = hi + 0.01f;
  }
  return std::max(tongue, droplet);
}

// The seed cost in frame heights is kSeedCostLinear b + kSeedCostSquare b^2: its inverse.
float curlBack(float up) {
  constexpr float a = ink::kSeedCostLinear;
  constexpr float c = ink::kSeedCostSquare;
  return (-a + std::sqrt(a * a + 4.0f * c * std::max(up, 0.0f))) / (2.0f * c);
}

// Returns an upper bound of ink_main's column profile of ink channel `channel` for columns x in
// [x0, x1] (frame heights). Each noise is read at a point that grows with x.
float profileBound(const MainUniforms& u, int channel, float x0, float x1) {
  const float c0 = ink::profileColumn(channel, x0);
  const float c1 = ink::profileColumn(channel, x1);
  const float seedOffset = ink::profileSeed(channel, u.seed);
  const float time = u.time;
  const float shift1 = u.timeShifts.streamT[0];
  const float shift2 = u.timeShifts.streamT[1];
  const float a = vnoiseMax(ink::profileArg1(c0, u.streams, seedOffset, time, shift1),
                            ink::profileArg1(c1, u.streams, seedOffset, time, shift1));
  const float b = vnoiseMax(ink::profileArg2(c0, u.streams, seedOffset, time, shift2),
                            ink::profileArg2(c1, u.streams, seedOffset, time, shift2));
  return std::min(ink::profileOf(a, b) + 0.01f, 1.0f);
}

bool CompositeRegion::coversFrame(int w, int h) const {
  if (columns <= 0 || x[0] > 0 || x[columns] < w) return false;
  for (int i = 0; i < columns; ++i) {
    if (y0[i] > 0 || y1[i] < h) return false;
  }
  return true;
}

CompositeRegion wholeFrameRegion(int frameW, int frameH) {
  CompositeRegion r;
  r.columns = 1;
  r.x[0] = 0;
  r.x[1] = frameW;
  r.y0[0] = 0;
  r.y1[0] = frameH;
  for (int l = 0; l < CompositeRegion::kLayers; ++l) {
    r.layerY0[l][0] = 0;
    r.layerY1[l][0] = frameH;
  }
  r.bounds = PixelRect{0, 0, frameW, frameH};
  return r;
}

namespace {

// The rows of a column where the field evaluated at its field points can show, for a copy that
// maps screen column [x0, x1] to field columns [fx0, fx1] (frame heights) and field row fy to
// screen row scale fy + offset (scale may be negative).
Box mappedColumn(const MainUniforms& u, const Quads& quads, const InkReach& ink, float margin,
                 float fx0, float fx1, float scale, float offset) {
  const Box f = titleColumn(u, quads, ink, margin, std::min(fx0, fx1), std::max(fx0, fx1));
  if (f.empty) return f;
  const float a = scale * f.y0 + offset;
  const float b = scale * f.y1 + offset;
  return Box{0.0f, std::min(a, b), 0.0f, std::max(a, b), false};
}

// The neon glow's rows: the glow source is the title's lines, drawn where their field comes within
// a line's reach in the glow target; the blur carries it at most its taps (and a texel of
// filtering) across and down, and the composite reads it filtered again. Each column takes the
// source rows of every column within that reach, grown by it.
void glowColumns(const MainUniforms& u, const Quads& quads, const CompositeRegion& region,
                 int frameW, int frameH, Box* glow) {
  const float glowRows = static_cast<float>(ink::kGlowRows);
  const float texelY = 1.0f / glowRows;
  const float texelX = u.aspect / static_cast<float>(std::max(ink::glowColumns(frameW, frameH), 1));
  // The glow source's widest line (the letters'), in glow texels, and how far from its zero line
  // a field still draws it (ink_main's glowStroke, the texel's field width at its largest).
  const float lineTexels = u.linePx * u.pxH * glowRows;
  const float sourceMargin =
      1.01f * (0.5f + 0.5f * lineTexels) * ink::kGlowAaMostTexels * texelY + 3.0f * u.pxH;
  // The blur's taps: sigma follows the line width (at most linePx, before its 1 px floor).
  const float sigma = std::max(ink::kGlowSigmaPerLinePx * lineTexels, 0.5f);
  const int taps =
      std::min(static_cast<int>(std::ceil(ink::kGlowTapsPerSigma * sigma)), ink::kGlowMostTaps);
  const float reach = static_cast<float>(taps) + 3.0f;  // texels: rounding and two filterings
  const float reachX = reach * texelX;
  const float reachY = reach * texelY;
  const InkReach ink = inkReachOf(u, sourceMargin);
  Box source[CompositeRegion::kMaxColumns];
  float sx0[CompositeRegion::kMaxColumns] = {};
  float sx1[CompositeRegion::kMaxColumns] = {};
  for (int j = 0; j < region.columns; ++j) {
    columnSpan(region, j, frameW, u.aspect, sx0[j], sx1[j]);
    source[j] = titleColumn(u, quads, ink, sourceMargin, sx0[j], sx1[j]);
  }
  for (int i = 0; i < region.columns; ++i) {
    for (int j = 0; j < region.columns; ++j) {
      if (source[j].empty || sx0[j] - reachX > sx1[i] || sx1[j] + reachX < sx0[i]) continue;
      glow[i].add(Box{0.0f, source[j].y0 - reachY, 0.0f, source[j].y1 + reachY, false});
    }
  }
}

// Rows of frame heights to pixel rows: two more above and below for the derivatives of 2x2
// quads and the rounding of vUV, then even coordinates so quads are whole. False when none.
bool pixelRows(const Box& rows, int frameH, int& y0, int& y1) {
  y0 = 0;
  y1 = 0;
  if (rows.empty) return false;
  const float h = static_cast<float>(frameH);
  const float low = std::clamp(std::floor(rows.y0 * h) - 2.0f, 0.0f, h);
  const float high = std::clamp(std::ceil(rows.y1 * h) + 2.0f, 0.0f, h);
  const int a = static_cast<int>(low) & ~1;
  const int b = std::min((static_cast<int>(high) + 1) & ~1, frameH);
  if (b <= a) return false;
  y0 = a;
  y1 = b;
  return true;
}

}  // namespace

CompositeRegion compositeRegion(const MainUniforms& u, const CompositeBoundsInput& in) {
  CompositeRegion region;
  if (in.frameW <= 0 || in.frameH <= 0 || in.glyphs == nullptr || in.glyphCount == 0) {
    return region;
  }
  // Columns of 64 pixels (the software rasteriser's tile), wider on frames over 4096 pixels.
  const int maxColumns = CompositeRegion::kMaxColumns;
  int columnW = std::max(64, (in.frameW + maxColumns - 1) / maxColumns);
  columnW += columnW & 1;
  region.columns = (in.frameW + columnW - 1) / columnW;
  for (int i = 0; i <= region.columns; ++i) {
    region.x[i] = std::min(i * columnW, in.frameW);
  }

  Quads quads;
  collectQuads(u, in, quads);
  const float aspect = u.aspect;
  const float px = u.pxH;
  // A fill's coverage is 0 once its field is below -fillReachPx; a stroke's (the letters' lines
  // are the widest) once |field| passes strokeReachPx.
  const float strokeMargin = ink::strokeReachPx(u.linePx) * px;
  const float titleMargin = u.outline == 1 ? strokeMargin : ink::fillReachPx() * px;
  // The ghost is the union of the fields grown by kGhostInset.
  const float ghostMargin = ink::fillReachPx() * px + ink::kGhostInset;

  using namespace region_layer;
  Box rows[kCount][CompositeRegion::kMaxColumns];
  const InkReach titleInk = inkReachOf(u, titleMargin);
  const bool ghost = u.ghost > 0.0f;
  const InkReach ghostInk = ghost ? inkReachOf(u, ghostMargin) : InkReach{};
  const bool contour = u.contourOn == 1 && u.contours > 0.0f;
  const InkReach contourInk = contour ? inkReachOf(u, strokeMargin) : InkReach{};
  for (int i = 0; i < region.columns; ++i) {
    float x0 = 0.0f;
    float x1 = 0.0f;
    columnSpan(region, i, in.frameW, aspect, x0, x1);
    rows[kTitle][i] = titleColumn(u, quads, titleInk, titleMargin, x0, x1);
    if (u.mirror == 1) {
      // Field point (aspect - x, 2 axis - y) in frame heights.
      rows[kMirror][i] = mappedColumn(u, quads, titleInk, titleMargin, aspect - x1, aspect - x0,
                                      -1.0f, 2.0f * u.mirrorAxis);
    }
    if (ghost) {
      rows[kGhost][i] =
          mappedColumn(u, quads, ghostInk, ghostMargin, x0, x1, 1.0f, ink::kGhostRise);
    }
    if (contour) {
      // Contour strokes are measured in the copy's field, 1 / kContourScale times larger on
      // screen: field row fy shows at 1 - (fy - axis) / kContourScale.
      const float fx0 = ink::contourFieldX(x1 / aspect) * aspect;
      const float fx1 = ink::contourFieldX(x0 / aspect) * aspect;
      rows[kContour][i] =
          mappedColumn(u, quads, contourInk, strokeMargin, fx0, fx1, -1.0f / ink::kContourScale,
                       1.0f + u.contourAxis / ink::kContourScale);
    }
  }
  if (u.neonGlow == 1) glowColumns(u, quads, region, in.frameW, in.frameH, rows[kGlow]);

  int left = in.frameW;
  int right = 0;
  int bottom = in.frameH;
  int top = 0;
  for (int i = 0; i < region.columns; ++i) {
    region.y0[i] = 0;
    region.y1[i] = 0;
    bool any = false;
    for (int l = 0; l < kCount; ++l) {
      int y0 = 0;
      int y1 = 0;
      if (!pixelRows(rows[l][i], in.frameH, y0, y1)) continue;
      region.layerY0[l][i] = y0;
      region.layerY1[l][i] = y1;
      region.y0[i] = any ? std::min(region.y0[i], y0) : y0;
      region.y1[i] = any ? std::max(region.y1[i], y1) : y1;
      any = true;
    }
    if (!any) continue;
    left = std::min(left, region.x[i]);
    right = std::max(right, region.x[i + 1]);
    bottom = std::min(bottom, region.y0[i]);
    top = std::max(top, region.y1[i]);
  }
  if (right > left && top > bottom)
    region.bounds = PixelRect{left, bottom, right - left, top - bottom};
  return region;
}

PixelRect layerBounds(const CompositeRegion& region, int layer) {
  int left = 0;
  int right = 0;
  int bottom = 0;
  int top = 0;
  bool any = false;
  for (int i = 0; i < region.columns; ++i) {
    const int y0 = region.layerY0[layer][i];
    const int y1 = region.layerY1[layer][i];
    if (y1 <= y0) continue;
    left = any ? std::min(left, region.x[i]) : region.x[i];
    right = any ? std::max(right, region.x[i + 1]) : region.x[i + 1];
    bottom = any ? std::min(bottom, y0) : y0;
    top = any ? std::max(top, y1) : y1;
    any = true;
  }
  return any ? PixelRect{left, bottom, right - left, top - bottom} : PixelRect{};
}

void compositePieces(const CompositeRegion& region, int frameW, int frameH,
                     CompositePieces& pieces) {
  pieces.count = 0;
  if (frameW <= 0 || frameH <= 0) return;
  // Beside the columns (a region of no columns: the whole frame) only the background shows.
  const auto background = [&](int x0, int x1) {
    if (x1 > x0)
      pieces.piece[pieces.count++] = CompositePiece{PixelRect{x0, 0, x1 - x0, frameH}, 0u};
  };
  if (region.columns <= 0) {
    background(0, frameW);
    return;
  }
  background(0, std::min(region.x[0], frameW));
  // The pieces that reach the right edge of the column before: a segment with the rows and layers
  // of one of them widens it instead of starting a piece.
  constexpr int kPerColumn = 2 * CompositeRegion::kLayers + 1;
  int open[kPerColumn] = {};
  int openCount = 0;
  for (int i = 0; i < region.columns; ++i) {
    const int x0 = region.x[i];
    const int x1 = std::min(region.x[i + 1], frameW);
    if (x1 <= x0) continue;
    // Every row where some layer starts or ends, in order.
    int edges[2 * CompositeRegion::kLayers + 2];
    int edgeCount = 0;
    edges[edgeCount++] = 0;
    edges[edgeCount++] = frameH;
    for (int l = 0; l < CompositeRegion::kLayers; ++l) {
      if (region.layerY1[l][i] <= region.layerY0[l][i]) continue;
      edges[edgeCount++] = std::clamp(region.layerY0[l][i], 0, frameH);
      edges[edgeCount++] = std::clamp(region.layerY1[l][i], 0, frameH);
    }
    // Insertion sort: a dozen values (std::sort's unrolled paths confuse the compiler's bounds
    // checks on so small an array).
    for (int e = 1; e < edgeCount; ++e) {
      const int v = edges[e];
      int k = e;
      for (; k > 0 && edges[k - 1] > v; --k) edges[k] = edges[k - 1];
      edges[k] = v;
    }
    // The column's segments, rows next to each other with the same layers as one.
    PixelRect segment[kPerColumn];
    unsigned segmentLayers[kPerColumn] = {};
    int segments = 0;
    for (int e = 0; e + 1 < edgeCount; ++e) {
      const int y0 = edges[e];
      const int y1 = edges[e + 1];
      if (y1 <= y0) continue;
      unsigned layers = 0;
      for (int l = 0; l < CompositeRegion::kLayers; ++l) {
        if (region.layerY0[l][i] <= y0 && y1 <= region.layerY1[l][i]) layers |= 1u << l;
      }
      if (segments > 0 && segmentLayers[segments - 1] == layers) {
        segment[segments - 1].height = y1 - segment[segments - 1].y;
        continue;
      }
      segment[segments] = PixelRect{x0, y0, x1 - x0, y1 - y0};
      segmentLayers[segments++] = layers;
    }
    int nextOpen[kPerColumn] = {};
    int nextCount = 0;
    for (int k = 0; k < segments; ++k) {
      int at = -1;
      for (int q = 0; q < openCount && at < 0; ++q) {
        const CompositePiece& left = pieces.piece[open[q]];
        if (left.layers == segmentLayers[k] && left.rect.y == segment[k].y &&
            left.rect.height == segment[k].height && left.rect.x + left.rect.width == x0) {
          at = open[q];
        }
      }
      if (at >= 0) {
        pieces.piece[at].rect.width = x1 - pieces.piece[at].rect.x;
      } else {
        at = pieces.count++;
        pieces.piece[at] = CompositePiece{segment[k], segmentLayers[k]};
      }
      nextOpen[nextCount++] = at;
    }
    std::copy(nextOpen, nextOpen + nextCount, open);
    openCount = nextCount;
  }
  background(std::min(region.x[region.columns], frameW), frameW);
}

}  // namespace plumora
