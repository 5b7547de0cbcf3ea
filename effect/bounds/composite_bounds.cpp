#include "effect/bounds/composite_bounds.h"

#include <algorithm>
#include <cmath>

#include "effect/frame/frame_uniforms.h"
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

// How far the ink field of ink_main reaches, in units of the local ink height, before it is
// `margin` frame heights below showing. A tongue's field is (t + body (1 - s) - thresh) L with t
// the turbulence (|t| <= kTurbulenceLimit) and s the reach over the local ink height; a droplet
// needs a chance above 0.01, 0.45 drops zone at most, where zone falls to 0 as s goes from 1.5
// to 3.5.
float reachInInkHeights(const MainUniforms& u, float margin) {
  const float body = std::max(u.body, 1e-3f);
  const float tongue =
      1.0f + (kTurbulenceLimit - u.thresh + margin / std::max(u.turbScale, 1e-6f)) / body;
  float droplet = 0.0f;
  const float zoneNeeded = 0.01f / std::max(0.45f * u.drops, 1e-9f);
  if (u.drops > 0.0f && zoneNeeded < 1.0f) {
    // 1 - smoothstep(1.5, 3.5, s) > zoneNeeded: s below 1.5 + 2 t with 3t^2 - 2t^3 = 1 -
    // zoneNeeded.
    float lo = 0.0f;
    float hi = 1.0f;
    for (int i = 0; i < 24; ++i) {
      const float t = 0.5f * (lo + hi);
      if (t * t * (3.0f - 2.0f * t) < 1.0f - zoneNeeded) {
        lo = t;
      } else {
        hi = t;
      }
    }
    droplet = 1.5f + 2.0f * hi + 0.01f;
  }
  return std::max(tongue, droplet);
}

// The float arithmetic of the shaders' hash11, and the same in double: where the two differ the
// value is ill-conditioned (a fract close to a whole number), and the GPU may land on either side.
template <typename Real>
Real hash11Of(Real p) {
  const auto fract = [](Real v) { return v - std::floor(v); };
  p = fract(p * static_cast<Real>(0.1031));
  p *= p + static_cast<Real>(33.33);
  p *= p + p;
  return fract(p);
}

// Returns an upper bound of hash11(latticeWrap(i)) on the GPU for whole number i.
float hashBound(float i) {
  // latticeWrap, as the shaders reduce the index.
  const auto half = static_cast<float>(kNoiseLatticeHalf);
  const float wrapped = i - 2.0f * half * std::floor(i * (0.5f / half) + 0.5f);
  const float f = hash11Of(wrapped);
  const double d = hash11Of(static_cast<double>(wrapped));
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

// Returns an upper bound of ink_main's column profile colH(x, seedOffset) for x in [x0, x1].
float colHMax(const MainUniforms& u, float x0, float x1, float seedOffset) {
  const float shift1 = seedOffset + u.time * 0.21f + u.timeShifts.streamT[0];
  const float shift2 = seedOffset * 1.7f - u.time * 0.33f + u.timeShifts.streamT[1];
  const float a = vnoiseMax(x0 * u.streams + shift1, x1 * u.streams + shift1);
  const float b = vnoiseMax(x0 * u.streams * 2.3f + shift2, x1 * u.streams * 2.3f + shift2);
  return std::clamp((0.6f * a + 0.4f * b) * 1.7f - 0.42f + 0.01f, 0.0f, 1.0f);
}

// The largest local ink height over [x0, x1] (frame heights of P.x) as a fraction of the full
// one, per line (Line 1, Line 2, either), for the directions drawn, from the lines' column
// profiles; 0 for a direction not drawn.
void inkHeightShares(const MainUniforms& u, bool rise, bool fall, float x0, float x1,
                     float (&riseShare)[3], float (&fallShare)[3]) {
  if (rise) {
    riseShare[0] = 0.18f + 0.82f * colHMax(u, x0, x1, u.seed * 1.37f);
    riseShare[1] =
        0.85f * (0.18f + 0.82f * colHMax(u, x0 + 3.7f, x1 + 3.7f, u.seed * 0.71f + 9.0f));
    riseShare[Quads::kBothLines] = std::max(riseShare[0], riseShare[1]);
  }
  if (fall) {
    fallShare[0] = 0.8f * (0.35f + 0.65f * colHMax(u, x0 * 1.21f + 5.3f, x1 * 1.21f + 5.3f,
                                                   u.seed * 2.11f + 3.0f));
    fallShare[1] = 0.8f * (0.35f + 0.65f * colHMax(u, x0 * 1.21f + 1.9f, x1 * 1.21f + 1.9f,
                                                   u.seed * 1.13f + 7.0f));
    fallShare[Quads::kBothLines] = std::max(fallShare[0], fallShare[1]);
  }
}

// The ink's reach from the letters, frame heights, for a local ink height share.
struct Reach {
  float up = 0.0f;    // beyond the letters' tops (rising) or bottoms (falling)
  float back = 0.0f;  // back past a letter's top (rising) or bottom (falling) beside it
};

// The lean's seed costs 3 b + 540 b^2 frame heights for a point b frame heights past a column's
// first letter, so ink beside a letter curls only a little way past its top corner.
Reach reachOf(float inkHeights, float inkH, float share, float texel) {
  Reach r;
  r.up = 1.02f * inkHeights * inkH * share + texel;
  r.back = (-3.0f + std::sqrt(9.0f + 2160.0f * r.up)) / 1080.0f + texel;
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
  r.inkH = u.splash * u.reveal * (1.0f + 0.4f * u.pulse);
  if (!(r.inkH >= 0.0005f)) return r;
  r.rise = u.dir == 0 || u.dir == 2;
  r.fall = u.dir == 1 || u.dir == 2;
  r.inkHeights = reachInInkHeights(u, margin);
  // (turb.r + turb.b) 0.006: a direction that is not drawn leaves its channels 0.
  r.wobble = 0.006f * kTurbulenceLimit * ((r.rise ? 1.0f : 0.0f) + (r.fall ? 1.0f : 0.0f));
  return r;
}

// Returns the box of the points where the ink field (letters, tongues, droplets) can come within
// `margin` frame heights of showing, for a field evaluated at those points, without the column
// profile: for the copies, whose field points the profile is not read at.
//
// Letters: the letter field is minus the distance to the coverage mask's letters, so only the
// glyph quads (plus the margin and a few texels of filtering) can show them. The reach above a
// letter top is at least the height above the highest letter, and sideways at least 3 times the
// distance to the nearest letter column (the lean's slope), read at a column the turbulence moves.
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
  const Reach reach = reachOf(ink.inkHeights, ink.inkH, 1.0f, texel);
  const float side = reach.up / 3.0f + ink.wobble + texel;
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
  return b;
}

// Maps a field box through a copy's mapping (screen point -> field point) inverted: the screen
// points whose field point lies in b.
Box mirrored(const Box& b, float aspect, float axis) {
  // field = (1 - x, 2 axis - y) in uv
  Box m = b;
  m.x0 = aspect - b.x1;
  m.x1 = aspect - b.x0;
  m.y0 = 2.0f * axis - b.y1;
  m.y1 = 2.0f * axis - b.y0;
  return m;
}

Box contoured(const Box& b, float aspect, float axis) {
  // field uv = (0.5 - (uv.x - 0.5) 0.6, axis + (1 - uv.y) 0.6); x in frame heights = uv.x aspect
  Box c = b;
  const float fx0 = b.x0 / aspect;
  const float fx1 = b.x1 / aspect;
  c.x0 = (0.5f - (fx1 - 0.5f) / 0.6f) * aspect;
  c.x1 = (0.5f - (fx0 - 0.5f) / 0.6f) * aspect;
  c.y0 = 1.0f - (b.y1 - axis) / 0.6f;
  c.y1 = 1.0f - (b.y0 - axis) / 0.6f;
  return c;
}

// Returns the rows (frame heights) of the column [x0, x1] (frame heights) where the title itself
// can show: the letters of the quads near it and their ink, which rises at most the column's
// reach for the quad's line above its top, less the lean's 3 per unit sideways (so the region is
// a skyline, not a box), and curls only a little way back past it. (A line's ink is measured from
// its own letters only: the lean's seeds and the open-side flags are per line.)
Box titleColumn(const MainUniforms& u, const Quads& quads, const InkReach& ink, float margin,
                float x0, float x1) {
  Box rows;
  const float texel = 3.0f / u.maskH;
  const float grow = margin + texel;
  float riseShare[3] = {};
  float fallShare[3] = {};
  inkHeightShares(u, ink.rise, ink.fall, x0, x1, riseShare, fallShare);
  Reach riseOf[3];
  Reach fallOf[3];
  for (int line = 0; line < 3; ++line) {
    riseOf[line] = reachOf(ink.inkHeights, ink.inkH, riseShare[line], texel);
    fallOf[line] = reachOf(ink.inkHeights, ink.inkH, fallShare[line], texel);
  }
  for (std::size_t i = 0; i < quads.count; ++i) {
    const Box& q = quads.quad[i];
    const Reach& rise = riseOf[quads.line[i]];
    const Reach& fall = fallOf[quads.line[i]];
    const float gap = std::max({q.x0 - x1, x0 - q.x1, 0.0f});
    if (gap <= grow) rows.add(Box{x0, q.y0 - grow, x1, q.y1 + grow, false});
    // Sideways cost of reaching this column from the quad, frame heights of reach.
    const float side = 3.0f * std::max(gap - ink.wobble - texel, 0.0f);
    if (ink.rise && side < rise.up) {
      rows.add(Box{x0, q.y0 - rise.back - grow, x1, q.y1 + rise.up - side + grow, false});
    }
    if (ink.fall && side < fall.up) {
      rows.add(Box{x0, q.y0 - fall.up + side - grow, x1, q.y1 + fall.back + grow, false});
    }
  }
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
  // A fill's coverage is 0 once its field is below -1 px (half the widest smoothing width);
  // a stroke's once |field| passes (width + 1.2) x 2 px.
  const float strokeMargin = (u.linePx + 1.2f) * 2.0f * px;
  const float titleMargin = u.outline == 1 ? strokeMargin : px;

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
    // The ghost is the union of the fields 0.004 frame heights grown, shifted up by 0.36.
    Box ghost = fieldBox(u, quads.all, px + 0.004f);
    ghost.y0 += 0.36f;
    ghost.y1 += 0.36f;
    addToColumns(ghost, aspect, in.frameW, region, rows);
  }
  if (u.contourOn == 1 && u.contours > 0.0f) {
    // Contour strokes are measured in the copy's field, which is 1/0.6 times larger on screen.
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
