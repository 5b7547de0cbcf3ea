// Per-texel distances, the sign from the non-zero winding rule, and the correction of texels whose
// channels would move the outline when the field is sampled or interpolated.
#include "distance_field.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace fontbake {
namespace {

// An interpolated median on the wrong side of the outline by more than this is a clash (px).
constexpr double kClashPx = 0.1;
// Interpolated medians that differ from the interpolated true distance by more than this are
// checked against the exact distance (px).
constexpr double kSuspectPx = 0.25;
// Only cells with a texel this close to the outline are checked (px).
constexpr double kBandPx = 2.5;
constexpr int kClashPasses = 8;

struct Sample {
  double r, g, b, a;  // px, positive inside
};

double median3(double r, double g, double b) {
  return std::max(std::min(r, g), std::min(std::max(r, g), b));
}

double medianOf(const Sample& s) {
  return median3(s.r, s.g, s.b);
}

// Computes the four distances at point p (px).
Sample sampleAt(const GlyphShape& shape, double px, double py) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  struct Best {
    double d2 = kInf, orth = kInf;
    int seg = -1;
  } best[3];
  double minD2 = kInf;
  int winding = 0;
  const auto& segs = shape.segments;
  for (int k = 0; k < static_cast<int>(segs.size()); ++k) {
    const Segment& s = segs[k];
    const double abx = s.b.x - s.a.x, aby = s.b.y - s.a.y;
    const double apx = px - s.a.x, apy = py - s.a.y;
    const double len2 = abx * abx + aby * aby;
    const double along = apx * abx + apy * aby;
    const double c = abx * apy - aby * apx;
    // Non-zero winding (filled side on the left).
    if (s.a.y <= py) {
      if (s.b.y > py && c > 0) ++winding;
    } else if (s.b.y <= py && c < 0) {
      --winding;
    }
    double d2, orth;
    if (along <= 0) {
      d2 = apx * apx + apy * apy;
      orth = d2 > 0 ? std::fabs(along) / std::sqrt(len2 * d2) : 0.0;
    } else if (along >= len2) {
      const double bpx = px - s.b.x, bpy = py - s.b.y;
      d2 = bpx * bpx + bpy * bpy;
      const double dotB = bpx * abx + bpy * aby;
      orth = d2 > 0 ? std::fabs(dotB) / std::sqrt(len2 * d2) : 0.0;
    } else {
      d2 = c * c / len2;
      orth = 0.0;
    }
    minD2 = std::min(minD2, d2);
    for (int ch = 0; ch < 3; ++ch) {
      if (!(s.colour & (1 << ch))) continue;
      Best& bc = best[ch];
      if (d2 < bc.d2 || (d2 == bc.d2 && orth < bc.orth)) bc = {d2, orth, k};
    }
  }
  const double inside = winding != 0 ? 1.0 : -1.0;
  const double trueDistance = inside * std::sqrt(minD2);
  double channel[3];
  for (int ch = 0; ch < 3; ++ch) {
    if (best[ch].seg < 0) {  // no edge carries this channel: it follows the true distance
      channel[ch] = trueDistance;
      continue;
    }
    const Segment& s = segs[best[ch].seg];
    const double abx = s.b.x - s.a.x, aby = s.b.y - s.a.y;
    const double apx = px - s.a.x, apy = py - s.a.y;
    const double len2 = abx * abx + aby * aby;
    const double along = apx * abx + apy * aby;
    const double c = abx * apy - aby * apx;
    const double dist = std::sqrt(best[ch].d2);
    double value = (c > 0 ? 1.0 : c < 0 ? -1.0 : inside) * dist;
    if ((along < 0 && s.extendBefore) || (along > len2 && s.extendAfter)) {
      // Pseudo-distance: to the edge's own line, continued past its end at the corner.
      const double pseudo = c / std::sqrt(len2);
      if (std::fabs(pseudo) <= dist) value = pseudo;
    }
    channel[ch] = value;
  }
  return {channel[0], channel[1], channel[2], trueDistance};
}

// True when bilinear interpolation inside the cell of texels (i, j)..(i+1, j+1) (lower-left texel
// centre at px (x0, y0)) puts the median on the wrong side of the outline by more than kClashPx.
// Suspect spots, where the median parts from the interpolated true distance, are checked against
// the exact distance, which keeps sharp corners (where the two always part a little) intact.
bool cellClashes(const std::vector<Sample>& f, int w, int i, int j, const GlyphShape& shape,
                 double x0, double y0) {
  const Sample& s00 = f[j * w + i];
  const Sample& s10 = f[j * w + i + 1];
  const Sample& s01 = f[(j + 1) * w + i];
  const Sample& s11 = f[(j + 1) * w + i + 1];
  if (std::min({std::fabs(s00.a), std::fabs(s10.a), std::fabs(s01.a), std::fabs(s11.a)}) >
      kBandPx) {
    return false;
  }
  constexpr int kSteps = 4;
  for (int v = 0; v < kSteps; ++v) {
    const double fy = (v + 0.5) / kSteps;
    for (int u = 0; u < kSteps; ++u) {
      const double fx = (u + 0.5) / kSteps;
      auto lerp2 = [&](double Sample::*m) {
        const double lo = s00.*m + (s10.*m - s00.*m) * fx;
        const double hi = s01.*m + (s11.*m - s01.*m) * fx;
        return lo + (hi - lo) * fy;
      };
      const double a = lerp2(&Sample::a);
      const double m = median3(lerp2(&Sample::r), lerp2(&Sample::g), lerp2(&Sample::b));
      if ((m > 0) == (a > 0) && std::fabs(m - a) <= kSuspectPx) continue;
      const double exact = sampleAt(shape, x0 + fx, y0 + fy).a;
      if (std::fabs(exact) > kClashPx && (m > 0) != (exact > 0)) return true;
    }
  }
  return false;
}

std::uint8_t encode(double d, double rangePx) {
  const double v = std::clamp(d / rangePx + 0.5, 0.0, 1.0);
  return static_cast<std::uint8_t>(std::lround(v * 255.0));
}

}  // namespace

void renderGlyphField(GlyphField& field, const GlyphShape& shape, int left, int bottom, int width,
                      int height, double rangePx) {
  field.width = width;
  field.height = height;
  field.flattened = 0;
  std::vector<Sample> f(static_cast<std::size_t>(width) * height);
  std::vector<char> flat(f.size(), 0);
  for (int j = 0; j < height; ++j) {
    for (int i = 0; i < width; ++i) {
      f[j * width + i] = sampleAt(shape, left + i + 0.5, bottom + j + 0.5);
    }
  }
  auto flatten = [&](int k) {
    f[k].r = f[k].g = f[k].b = f[k].a;
    flat[k] = 1;
  };
  // A texel whose own median lies on the wrong side of the outline.
  for (int k = 0; k < static_cast<int>(f.size()); ++k) {
    if ((medianOf(f[k]) > 0) != (f[k].a > 0)) flatten(k);
  }
  // Interpolation clashes: flatten the cell's texels farthest from the outline first until the
  // cell is clean; repeat over the box until nothing changes.
  for (int pass = 0; pass < kClashPasses; ++pass) {
    bool changed = false;
    for (int j = 0; j + 1 < height; ++j) {
      for (int i = 0; i + 1 < width; ++i) {
        while (cellClashes(f, width, i, j, shape, left + i + 0.5, bottom + j + 0.5)) {
          int pick = -1;
          for (int k :
               {j * width + i, j * width + i + 1, (j + 1) * width + i, (j + 1) * width + i + 1}) {
            if (!flat[k] && (pick < 0 || std::fabs(f[k].a) > std::fabs(f[pick].a))) pick = k;
          }
          if (pick < 0) break;
          flatten(pick);
          changed = true;
        }
      }
    }
    if (!changed) break;
  }
  field.rgba.assign(f.size() * 4, 0);
  for (std::size_t k = 0; k < f.size(); ++k) {
    std::uint8_t* out = &field.rgba[k * 4];
    out[0] = encode(f[k].r, rangePx);
    out[1] = encode(f[k].g, rangePx);
    out[2] = encode(f[k].b, rangePx);
    out[3] = encode(f[k].a, rangePx);
    // Rounding must not put the stored median on the other side of the stored true distance.
    const int med = static_cast<int>(median3(out[0], out[1], out[2]));
    if ((med >= 128) != (out[3] >= 128)) {
      out[0] = out[1] = out[2] = out[3];
      flat[k] = 1;
    }
    field.flattened += flat[k];
  }
}

}  // namespace fontbake
