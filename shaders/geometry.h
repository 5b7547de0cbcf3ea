// The ink's geometry as the CPU sees it: shaders/geometry.glsl, the very text the shaders are
// built with, compiled as C++ in namespace plumora::ink. The few GLSL built-ins it uses are given
// here for float (and int where GLSL has them for int), with GLSL's definitions, usable in
// constant expressions (static_assert on the geometry).
#pragma once

#include <cmath>
#include <type_traits>

namespace plumora::ink {

// Exact for every float: a value of 2^23 or more is a whole number already.
inline constexpr float floor(float v) {
  if (!std::is_constant_evaluated()) return std::floor(v);
  if (!(v > -8388608.0f && v < 8388608.0f)) return v;
  const auto whole = static_cast<float>(static_cast<long>(v));
  return whole > v ? whole - 1.0f : whole;
}
inline constexpr float fract(float v) {
  return v - floor(v);
}
inline constexpr float min(float a, float b) {
  return b < a ? b : a;
}
inline constexpr float max(float a, float b) {
  return a < b ? b : a;
}
inline constexpr int min(int a, int b) {
  return b < a ? b : a;
}
inline constexpr int max(int a, int b) {
  return a < b ? b : a;
}
inline constexpr float clamp(float v, float lo, float hi) {
  return min(max(v, lo), hi);
}
inline constexpr float smoothstep(float edge0, float edge1, float x) {
  const float t = clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
  return t * t * (3.0f - 2.0f * t);
}

#define INK_CONST inline constexpr
#define INK_FN inline constexpr
#include "shaders/geometry.glsl"
#undef INK_CONST
#undef INK_FN

}  // namespace plumora::ink
