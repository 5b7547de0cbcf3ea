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

// The largest local ink height of any channel drawn, whatever the column profile.
float tallestLocalHeight(const InkReach& ink) {
  float h = 0.0f;
  for (int c = 0; c < 4; ++c) {
    if (c < 2 ? ink.rise : ink.fall) h = std::max(h, ink::localInkHeight(c, ink.inkH, 1.0f));
  }
  return h;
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

// Returns the box of the points where the ink field (letters, tongues, droplets) can come within
// `margin` frame heights of showing, for a field evaluated at those points, without the column
// profile: for the copies, whose field points the profile is not read at.
//
// Letters: the letter field is minus the distance to the coverage mask's letters, so only the
// glyph quads (plus the margin and a few texels of filtering) can show them. The reach above a
// letter top is at least the height above the highest letter, and sideways at least 3 times the
// distance to the nearest letter column (kLeanCost), read at a column the turbulence moves.
// Rising ink only grows up and sideways from the letters, falling ink down and sideways: below
// (above) a letter its own column is closed to it.
Box fieldBox(const MainUniforms& u, const Box& glyphs, float margin) {
  Box b = glyphs;
  if (b.empty) return b;
  const float texel = 3.0f / u.maskH;  // filtering and half-float rounding of the fields
  const float grow = margin + texel;
  b.x0 -= grow;
  b.x1 += grow;
  b.y0 -= grow;
  b.y1 += grow;
  const InkReach ink = inkReachOf(u, margin);
  if (!ink.rise && !ink.fall) return b;
  const Reach reach = reachOf(ink.inkHeights, tallestLocalHeight(ink), texel);
  const float side = reach.up / ink::kLeanCost + ink.wobble + texel;
  b.x0 -= side;
  b.x1 += side;
  if (ink.rise) {
    b.y1 += reach.up;
    b.y0 -= reach.back;
  }
  if (ink.fall) {
    b.y0 -= reach.up;
    b.y1 += reach.back;
  }
  extendPastFieldEdges(b, ink, u.fieldShift[1]);
  return b;
}

// Maps a field box through a copy's mapping (screen point -> field point) inverted: the screen
// points whose field point lies in b.
Box mirrored(const Box& b, float aspect, float axis) {
  // The mapping is its own inverse.
  Box m = b;
  m.x0 = ink::mirrorFieldX(b.x1 / aspect) * aspect;
  m.x1 = ink::mirrorFieldX(b.x0 / aspect) * aspect;
  m.y0 = ink::mirrorFieldY(b.y1, axis);
  m.y1 = ink::mirrorFieldY(b.y0, axis);
  return m;
}

Box contoured(const Box& b, float aspect, float axis) {
  // ink::contourFieldX and contourFieldY inverted; x in frame heights = uv.x aspect.
  constexpr float scale = ink::kContourScale;
  Box c = b;
  const float fx0 = b.x0 / aspect;
  const float fx1 = b.x1 / aspect;
  c.x0 = (0.5f - (fx1 - 0.5f) / scale) * aspect;
  c.x1 = (0.5f - (fx0 - 0.5f) / scale) * aspect;
  c.y0 = 1.0f - (b.y1 - axis) / scale;
  c.y1 = 1.0f - (b.y0 - axis) / scale;
  return c;
}

// Returns the rows (frame heights) of the column [x0, x1] (frame heights) where the title itself
// can show: the letters of the quads near it and their ink, which rises at most the column's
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

// Widens the rows of every column overlapping box b (frame units) to hold b's rows.
void addToColumns(const Box& b, float aspect, int frameW, const CompositeRegion& region,
                  Box* rows) {
  if (b.empty) return;
  for (int i = 0; i < region.columns; ++i) {
    float x0 = 0.0f;
    float x1 = 0.0f;
    columnSpan(region, i, frameW, aspect, x0, x1);
    if (b.x1 < x0 || b.x0 > x1) continue;
    rows[i].add(Box{x0, b.y0, x1, b.y1, false});
  }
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
  r.bounds = PixelRect{0, 0, frameW, frameH};
  return r;
}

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

  Box rows[CompositeRegion::kMaxColumns];
  const InkReach ink = inkReachOf(u, titleMargin);
  for (int i = 0; i < region.columns; ++i) {
    float x0 = 0.0f;
    float x1 = 0.0f;
    columnSpan(region, i, in.frameW, aspect, x0, x1);
    rows[i] = titleColumn(u, quads, ink, titleMargin, x0, x1);
  }
  if (u.mirror == 1) {
    addToColumns(mirrored(fieldBox(u, quads.all, titleMargin), aspect, u.mirrorAxis), aspect,
                 in.frameW, region, rows);
  }
  if (u.ghost > 0.0f) {
    // The ghost is the union of the fields grown by kGhostInset, shifted up by kGhostRise.
    Box ghost = fieldBox(u, quads.all, ink::fillReachPx() * px + ink::kGhostInset);
    ghost.y0 += ink::kGhostRise;
    ghost.y1 += ink::kGhostRise;
    addToColumns(ghost, aspect, in.frameW, region, rows);
  }
  if (u.contourOn == 1 && u.contours > 0.0f) {
    // Contour strokes are measured in the copy's field, 1 / kContourScale times larger on screen.
    addToColumns(contoured(fieldBox(u, quads.all, strokeMargin), aspect, u.contourAxis), aspect,
                 in.frameW, region, rows);
  }

  // Two pixels more above and below for the derivatives of 2x2 quads and the rounding of vUV,
  // then even coordinates so quads are whole (columns are whole quads wide already).
  const float h = static_cast<float>(in.frameH);
  int left = in.frameW;
  int right = 0;
  int bottom = in.frameH;
  int top = 0;
  for (int i = 0; i < region.columns; ++i) {
    region.y0[i] = 0;
    region.y1[i] = 0;
    if (rows[i].empty) continue;
    const float low = std::clamp(std::floor(rows[i].y0 * h) - 2.0f, 0.0f, h);
    const float high = std::clamp(std::ceil(rows[i].y1 * h) + 2.0f, 0.0f, h);
    const int y0 = static_cast<int>(low) & ~1;
    const int y1 = std::min((static_cast<int>(high) + 1) & ~1, in.frameH);
    if (y1 <= y0) continue;
    region.y0[i] = y0;
    region.y1[i] = y1;
    left = std::min(left, region.x[i]);
    right = std::max(right, region.x[i + 1]);
    bottom = std::min(bottom, y0);
    top = std::max(top, y1);
  }
  if (right > left && top > bottom)
    region.bounds = PixelRect{left, bottom, right - left, top - bottom};
  return region;
}

}  // namespace plumora
