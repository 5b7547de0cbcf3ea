#include "effect/bounds/turb_region.h"

#include <algorithm>
#include <cmath>

#include "shaders/geometry.h"

namespace plumora {

namespace {

// Interval of texels of an n-texel axis a bilinear read at coordinates [lo, hi] (0..1 across the
// axis, clamped to the edge) can touch, widened by one texel for rounding; half-open.
void texelsOf(float lo, float hi, int n, int& first, int& end) {
  const float a = std::clamp(std::min(lo, hi), 0.0f, 1.0f) * static_cast<float>(n) - 0.5f;
  const float b = std::clamp(std::max(lo, hi), 0.0f, 1.0f) * static_cast<float>(n) - 0.5f;
  first = std::clamp(static_cast<int>(std::floor(a)) - 1, 0, n - 1);
  end = std::clamp(static_cast<int>(std::floor(b)) + 3, 1, n);
}

}  // namespace

TexelRect turbulenceSampledTexels(const MainUniforms& u, int turbW, int turbH,
                                  const FrameArea& area) {
  TexelRect r;
  if (turbW <= 0 || turbH <= 0 || area.x1 < area.x0 || area.y1 < area.y0) return r;
  // The composite skips the ink below kLeastInkHeight; the margin covers its float rounding.
  const float height = ink::inkHeight(u.splash, u.reveal, u.pulse);
  if (u.dir == 3 || !(height >= 0.8f * ink::kLeastInkHeight)) return r;

  // Helper invocations of the 2x2 pixel quads along the frame's edges read just beyond it: two
  // pixels of the frame, and two texels of the neon glow source (uv).
  float my = 2.0f * u.pxH;
  float mx = my / std::max(u.aspect, 1e-6f);
  if (u.neonGlow == 1) {
    const float frameH = 1.0f / std::max(u.pxH, 1e-6f);
    const int frameW = static_cast<int>(std::lround(frameH * u.aspect));
    my += 2.0f / static_cast<float>(ink::kGlowRows);
    mx +=
        2.0f / static_cast<float>(ink::glowColumns(frameW, static_cast<int>(std::lround(frameH))));
  }
  const FrameArea a{area.x0 - mx, area.y0 - my, area.x1 + mx, area.y1 + my};

  // Frame-area rectangles (x0, y0, x1, y1) at which the composite reads the ink field.
  float reads[4][4];
  int count = 0;
  const auto add = [&](float x0, float y0, float x1, float y1) {
    reads[count][0] = x0;
    reads[count][1] = y0;
    reads[count][2] = x1;
    reads[count][3] = y1;
    ++count;
  };
  add(a.x0, a.y0, a.x1, a.y1);  // the title, and the neon glow source
  if (u.ghost > 0.0f) add(a.x0, a.y0 - ink::kGhostRise, a.x1, a.y1 - ink::kGhostRise);
  if (u.mirror == 1) {
    add(ink::mirrorFieldX(a.x1), ink::mirrorFieldY(a.y1, u.mirrorAxis), ink::mirrorFieldX(a.x0),
        ink::mirrorFieldY(a.y0, u.mirrorAxis));
  }
  if (u.contourOn == 1 && u.contours > 0.0f) {
    add(ink::contourFieldX(a.x1), ink::contourFieldY(a.y1, u.contourAxis), ink::contourFieldX(a.x0),
        ink::contourFieldY(a.y0, u.contourAxis));
  }

  r = TexelRect{turbW, turbH, 0, 0};
  for (int i = 0; i < count; ++i) {
    int x0 = 0;
    int x1 = 0;
    int y0 = 0;
    int y1 = 0;
    texelsOf(reads[i][0], reads[i][2], turbW, x0, x1);
    // Rows: the ink field's frame height mapped onto the span the texture covers.
    texelsOf((reads[i][1] - u.spanY[0]) / u.spanY[1], (reads[i][3] - u.spanY[0]) / u.spanY[1],
             turbH, y0, y1);
    r.x0 = std::min(r.x0, x0);
    r.y0 = std::min(r.y0, y0);
    r.x1 = std::max(r.x1, x1);
    r.y1 = std::max(r.y1, y1);
  }
  return r;
}

}  // namespace plumora
