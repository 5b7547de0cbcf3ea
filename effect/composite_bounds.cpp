#include "effect/composite_bounds.h"

#include <algorithm>
#include <cmath>

#include "effect/frame_uniforms.h"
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

// Returns the box of the points where the ink field of ink_main (letters, tongues, droplets) can
// come within `margin` frame heights of showing, for a field evaluated at those points.
//
// Letters: the letter field is minus the distance to the coverage mask's letters, so only the
// glyph quads (plus the margin and a few texels of filtering) can show them. Tongues: a tongue
// field is (t + body (1 - s) - thresh) uL with t the turbulence (|t| <= T) and s the reach over
// the local ink height h <= H, so it exceeds -margin only where s < 1 + (T - thresh + margin / uL)
// / body; droplets need s < 3.5. The reach above a letter top is at least the height above the
// highest letter, and sideways at least 3 times the distance to the nearest letter column (the
// lean's slope), read at a column the turbulence shifts by up to 0.006 (|R| + |B|) frame heights.
// Rising ink only grows up and sideways from the letters, falling ink down and sideways: below
// (above) a letter its own column is closed to it.
Box fieldBox(const MainUniforms& u, const Box& glyphs, float turbMax, float margin) {
  Box b = glyphs;
  if (b.empty) return b;
  const float texel = 3.0f / u.maskH;  // filtering and half-float rounding of the fields
  float grow = margin + texel;
  b.x0 -= grow;
  b.x1 += grow;
  b.y0 -= grow;
  b.y1 += grow;

  const bool rise = u.dir == 0 || u.dir == 2;
  const bool fall = u.dir == 1 || u.dir == 2;
  const float height = u.splash * u.reveal * (1.0f + 0.4f * u.pulse);
  if ((!rise && !fall) || !(height >= 0.0005f)) return b;

  const float body = std::max(u.body, 1e-3f);
  const float tongue = 1.0f + (turbMax - u.thresh + margin / std::max(u.l, 1e-6f)) / body;
  const float sMax = std::max(3.5f, tongue);
  const float reach = 1.02f * sMax * height + texel;  // frame heights from the letters
  const float wobble = 0.006f * 2.0f * turbMax;
  const float side = reach / 3.0f + wobble + texel;
  b.x0 -= side;
  b.x1 += side;
  if (rise) b.y1 += reach;
  if (fall) b.y0 -= reach;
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

}  // namespace

float turbulenceBound(float gain) {
  const float divisor = std::max(0.229f - 0.1375f * gain, 1e-3f);
  return 1.02f * 1.4f / divisor;  // 2 % for the half-float texture
}

PixelRect compositeBounds(const MainUniforms& u, const CompositeBoundsInput& in) {
  PixelRect rect;
  if (in.frameW <= 0 || in.frameH <= 0 || in.glyphs == nullptr || in.glyphCount == 0) {
    return rect;
  }
  const float aspect = u.aspect;
  Box glyphs;
  for (std::size_t i = 0; i < in.glyphCount; ++i) {
    // The glyphs are where the last rebuild placed them; the title has moved by the field shift.
    const float x =
        (in.glyphs[i].posUV[0] / static_cast<float>(in.maskW) + u.fieldShift[0]) * aspect;
    const float y = in.glyphs[i].posUV[1] / static_cast<float>(in.maskH) + u.fieldShift[1];
    glyphs.add(Box{x, y, x, y, false});
  }
  const float turbMax = turbulenceBound(in.turbGain);
  const float px = u.pxH;
  // A fill's coverage is 0 once its field is below -1 px (half the widest smoothing width);
  // a stroke's once |field| passes (width + 1.2) x 2 px.
  const float strokeMargin = (u.linePx + 1.2f) * 2.0f * px;
  const float titleMargin = u.outline == 1 ? strokeMargin : px;

  Box screen;
  const Box title = fieldBox(u, glyphs, turbMax, titleMargin);
  screen.add(title);
  if (u.mirror == 1) screen.add(mirrored(title, aspect, u.mirrorAxis));
  if (u.ghost > 0.0f) {
    // The ghost is the union of the fields 0.004 frame heights grown, shifted up by 0.36.
    Box ghost = fieldBox(u, glyphs, turbMax, px + 0.004f);
    ghost.y0 += 0.36f;
    ghost.y1 += 0.36f;
    screen.add(ghost);
  }
  if (u.contourOn == 1 && u.contours > 0.0f) {
    // Contour strokes are measured in the copy's field, which is 1/0.6 times larger on screen.
    screen.add(contoured(fieldBox(u, glyphs, turbMax, strokeMargin), aspect, u.contourAxis));
  }
  if (screen.empty) return rect;

  // Two pixels more on every side for the derivatives of 2x2 quads and the rounding of vUV, then
  // even coordinates so quads are whole.
  const float w = static_cast<float>(in.frameW);
  const float h = static_cast<float>(in.frameH);
  const auto lowPixel = [](float v, float size) {
    const float p = std::floor(v * size) - 2.0f;
    const int clamped = static_cast<int>(std::clamp(p, 0.0f, size));
    return clamped & ~1;
  };
  const auto highPixel = [](float v, float size, int limit) {
    const float p = std::ceil(v * size) + 2.0f;
    const int clamped = static_cast<int>(std::clamp(p, 0.0f, size));
    return std::min((clamped + 1) & ~1, limit);
  };
  const int x0 = lowPixel(screen.x0 / aspect, w);
  const int x1 = highPixel(screen.x1 / aspect, w, in.frameW);
  const int y0 = lowPixel(screen.y0, h);
  const int y1 = highPixel(screen.y1, h, in.frameH);
  if (x1 <= x0 || y1 <= y0) return rect;
  rect.x = x0;
  rect.y = y0;
  rect.width = x1 - x0;
  rect.height = y1 - y0;
  return rect;
}

}  // namespace plumora
