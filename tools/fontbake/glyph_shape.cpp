// Outline flattening, the non-zero union of the contours, corner detection and edge colouring.
#include "glyph_shape.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include FT_OUTLINE_H
#include <polyclipping/clipper.hpp>

namespace fontbake {
namespace {

// Flattening: a chord never strays more than this from its curve (px), and the direction turns by
// at most kMaxTurn between neighbouring chords, so that turns above kCornerTurn are true corners.
constexpr double kFlatTolerancePx = 0.004;
constexpr double kMaxTurnRad = 1.5 * 3.14159265358979323846 / 180.0;
constexpr double kCornerTurnRad = 9.0 * 3.14159265358979323846 / 180.0;
constexpr int kMaxDepth = 18;
// Fixed-point scale of the polygon union (units per px).
constexpr double kClipScale = 65536.0;
// Points closer than this to their predecessor are merged after the union (px).
constexpr double kMergePx = 2e-3;

Vec2 operator-(Vec2 a, Vec2 b) {
  return {a.x - b.x, a.y - b.y};
}
Vec2 operator+(Vec2 a, Vec2 b) {
  return {a.x + b.x, a.y + b.y};
}
Vec2 operator*(double s, Vec2 a) {
  return {s * a.x, s * a.y};
}
double dot(Vec2 a, Vec2 b) {
  return a.x * b.x + a.y * b.y;
}
double cross(Vec2 a, Vec2 b) {
  return a.x * b.y - a.y * b.x;
}
double length(Vec2 a) {
  return std::sqrt(dot(a, a));
}

// Signed angle from direction a to direction b, radians.
double turn(Vec2 a, Vec2 b) {
  return std::atan2(cross(a, b), dot(a, b));
}

struct Collector {
  double unitsPerEm;
  std::vector<std::vector<Vec2>> contours;
  Vec2 pen;
  double xMin = HUGE_VAL, yMin = HUGE_VAL, xMax = -HUGE_VAL, yMax = -HUGE_VAL;

  Vec2 toPx(const FT_Vector* v) const {
    // Exact for integer font units: the product is an integer, the division correctly rounded.
    return {static_cast<double>(v->x) * 64.0 / unitsPerEm,
            static_cast<double>(v->y) * 64.0 / unitsPerEm};
  }
  void include(Vec2 p) {
    xMin = std::min(xMin, p.x);
    yMin = std::min(yMin, p.y);
    xMax = std::max(xMax, p.x);
    yMax = std::max(yMax, p.y);
  }
  void emit(Vec2 p) { contours.back().push_back(p); }
};

// Appends the chords of curve(t) for t in (t0, t1] to `out`, splitting where the chord strays from
// the curve or bends too much.
void flatten(const std::function<Vec2(double)>& curve, double t0, double t1, Vec2 p0, Vec2 p1,
             int depth, Collector& out) {
  const double tm = 0.5 * (t0 + t1);
  const Vec2 pm = curve(tm);
  bool flat = depth >= 2;  // at least four chords per curve, so an S bend is never missed
  if (flat && depth < kMaxDepth) {
    const Vec2 chord = p1 - p0;
    const double len = length(chord);
    const double off = len > 0 ? std::fabs(cross(chord, pm - p0)) / len : length(pm - p0);
    const Vec2 d0 = pm - p0, d1 = p1 - pm;
    const double bend = (length(d0) > 0 && length(d1) > 0) ? std::fabs(turn(d0, d1)) : 0.0;
    const Vec2 q0 = curve(0.5 * (t0 + tm)), q1 = curve(0.5 * (tm + t1));
    const double bendIn = std::fabs(turn(q0 - p0, pm - q0));
    const double bendOut = std::fabs(turn(q1 - pm, p1 - q1));
    flat = off <= kFlatTolerancePx && bend <= kMaxTurnRad && bendIn <= kMaxTurnRad &&
           bendOut <= kMaxTurnRad;
  }
  if (flat) {
    out.emit(p1);
    return;
  }
  flatten(curve, t0, tm, p0, pm, depth + 1, out);
  flatten(curve, tm, t1, pm, p1, depth + 1, out);
}

// Widens the box by the extrema of one coordinate of a quadratic or cubic Bezier.
void quadExtrema(double a, double b, double c, const std::function<void(double)>& at) {
  const double den = a - 2 * b + c;
  if (den != 0) {
    const double t = (a - b) / den;
    if (t > 0 && t < 1) at(t);
  }
}
void cubicExtrema(double a, double b, double c, double d, const std::function<void(double)>& at) {
  // derivative / 3 = A t^2 + B t + C
  const double qa = -a + 3 * b - 3 * c + d, qb = 2 * (a - 2 * b + c), qc = b - a;
  if (std::fabs(qa) < 1e-12) {
    if (qb != 0) {
      const double t = -qc / qb;
      if (t > 0 && t < 1) at(t);
    }
    return;
  }
  const double disc = qb * qb - 4 * qa * qc;
  if (disc < 0) return;
  const double s = std::sqrt(disc);
  for (double t : {(-qb + s) / (2 * qa), (-qb - s) / (2 * qa)}) {
    if (t > 0 && t < 1) at(t);
  }
}

int moveTo(const FT_Vector* to, void* user) {
  auto& c = *static_cast<Collector*>(user);
  c.contours.emplace_back();
  c.pen = c.toPx(to);
  c.include(c.pen);
  c.emit(c.pen);
  return 0;
}

int lineTo(const FT_Vector* to, void* user) {
  auto& c = *static_cast<Collector*>(user);
  c.pen = c.toPx(to);
  c.include(c.pen);
  c.emit(c.pen);
  return 0;
}

int conicTo(const FT_Vector* control, const FT_Vector* to, void* user) {
  auto& c = *static_cast<Collector*>(user);
  const Vec2 p0 = c.pen, p1 = c.toPx(control), p2 = c.toPx(to);
  auto curve = [&](double t) {
    const double u = 1 - t;
    return u * u * p0 + 2 * u * t * p1 + t * t * p2;
  };
  c.include(p2);
  quadExtrema(p0.x, p1.x, p2.x, [&](double t) { c.include(curve(t)); });
  quadExtrema(p0.y, p1.y, p2.y, [&](double t) { c.include(curve(t)); });
  flatten(curve, 0, 1, p0, p2, 0, c);
  c.pen = p2;
  return 0;
}

int cubicTo(const FT_Vector* control1, const FT_Vector* control2, const FT_Vector* to, void* user) {
  auto& c = *static_cast<Collector*>(user);
  const Vec2 p0 = c.pen, p1 = c.toPx(control1), p2 = c.toPx(control2), p3 = c.toPx(to);
  auto curve = [&](double t) {
    const double u = 1 - t;
    return u * u * u * p0 + 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t * p3;
  };
  c.include(p3);
  cubicExtrema(p0.x, p1.x, p2.x, p3.x, [&](double t) { c.include(curve(t)); });
  cubicExtrema(p0.y, p1.y, p2.y, p3.y, [&](double t) { c.include(curve(t)); });
  flatten(curve, 0, 1, p0, p3, 0, c);
  c.pen = p3;
  return 0;
}

// Drops repeated points (including a closing copy of the first point).
void dropDuplicates(std::vector<Vec2>& poly, double minDist) {
  std::vector<Vec2> out;
  for (const Vec2& p : poly) {
    if (out.empty() || length(p - out.back()) > minDist) out.push_back(p);
  }
  while (out.size() > 1 && length(out.front() - out.back()) <= minDist) out.pop_back();
  poly.swap(out);
}

// Splits a closed polyline into edges at its corners and colours them so that the two edges
// meeting at a corner share exactly one channel.
void colourContour(const std::vector<Vec2>& poly, std::vector<Segment>& out) {
  const std::size_t n = poly.size();
  std::vector<std::size_t> corners;  // vertex indices
  for (std::size_t i = 0; i < n; ++i) {
    const Vec2 in = poly[i] - poly[(i + n - 1) % n];
    const Vec2 outDir = poly[(i + 1) % n] - poly[i];
    if (std::fabs(turn(in, outDir)) > kCornerTurnRad) corners.push_back(i);
  }
  const std::size_t first = out.size();
  for (std::size_t i = 0; i < n; ++i) out.push_back({poly[i], poly[(i + 1) % n], kWhite});
  if (corners.empty()) return;  // a smooth loop: one white edge, nothing to extend

  // Edge boundaries as segment indices (segment i starts at vertex i).
  std::vector<std::size_t> starts = corners;
  if (starts.size() == 1) {
    // A teardrop: one corner. Split the loop into three edges of about equal length.
    std::vector<double> along(n + 1, 0.0);
    for (std::size_t k = 0; k < n; ++k) {
      const Segment& s = out[first + (corners[0] + k) % n];
      along[k + 1] = along[k] + length(s.b - s.a);
    }
    for (double f : {1.0 / 3.0, 2.0 / 3.0}) {
      std::size_t k = 1;
      while (k < n && along[k] < f * along[n]) ++k;
      k = std::min(k, n - 1);
      const std::size_t v = (corners[0] + k) % n;
      if (std::find(starts.begin(), starts.end(), v) == starts.end()) starts.push_back(v);
    }
    std::sort(starts.begin(), starts.end());
  }
  static constexpr std::uint8_t kCycle[3] = {kRed | kBlue, kRed | kGreen, kGreen | kBlue};
  const std::size_t edges = starts.size();
  std::vector<std::uint8_t> colours(edges);
  for (std::size_t e = 0; e < edges; ++e) colours[e] = kCycle[e % 3];
  if (edges > 1 && colours[edges - 1] == colours[0]) {
    for (std::uint8_t c : kCycle) {
      if (c != colours[0] && c != colours[edges - 2]) colours[edges - 1] = c;
    }
  }
  for (std::size_t e = 0; e < edges; ++e) {
    const std::size_t begin = starts[e], end = starts[(e + 1) % edges];
    std::size_t k = begin;
    do {
      Segment& s = out[first + k];
      s.colour = colours[e];
      s.extendBefore = (k == begin);
      k = (k + 1) % n;
      s.extendAfter = (k == end);
    } while (k != end);
  }
}

}  // namespace

bool buildGlyphShape(GlyphShape& shape, const FT_Outline& outline, int unitsPerEm) {
  shape = GlyphShape{};
  if (outline.n_contours <= 0 || outline.n_points <= 0) return true;
  Collector collector{static_cast<double>(unitsPerEm), {}, {}};
  FT_Outline_Funcs funcs{};
  funcs.move_to = moveTo;
  funcs.line_to = lineTo;
  funcs.conic_to = conicTo;
  funcs.cubic_to = cubicTo;
  FT_Outline copy = outline;
  if (FT_Outline_Decompose(&copy, &funcs, &collector) != 0) return false;

  ClipperLib::Paths paths;
  for (auto& poly : collector.contours) {
    dropDuplicates(poly, 0.0);
    if (poly.size() < 3) continue;
    ClipperLib::Path path;
    for (const Vec2& p : poly) {
      path.push_back({static_cast<ClipperLib::cInt>(std::llround(p.x * kClipScale)),
                      static_cast<ClipperLib::cInt>(std::llround(p.y * kClipScale))});
    }
    paths.push_back(std::move(path));
  }
  ClipperLib::Clipper clipper;
  clipper.AddPaths(paths, ClipperLib::ptSubject, true);
  ClipperLib::Paths merged;
  if (!clipper.Execute(ClipperLib::ctUnion, merged, ClipperLib::pftNonZero,
                       ClipperLib::pftNonZero)) {
    return false;
  }
  for (const ClipperLib::Path& path : merged) {
    std::vector<Vec2> poly;
    for (const ClipperLib::IntPoint& p : path) {
      poly.push_back(
          {static_cast<double>(p.X) / kClipScale, static_cast<double>(p.Y) / kClipScale});
    }
    dropDuplicates(poly, kMergePx);
    if (poly.size() < 3) continue;
    // The union's outer loops are counter-clockwise and its holes clockwise (filled side left).
    colourContour(poly, shape.segments);
    shape.contours.push_back(std::move(poly));
  }
  if (shape.contours.empty()) return true;
  shape.hasOutline = true;
  shape.xMin = collector.xMin;
  shape.yMin = collector.yMin;
  shape.xMax = collector.xMax;
  shape.yMax = collector.yMax;
  return true;
}

}  // namespace fontbake
