// The uniform records of the two per-frame programs as tables: every member of TurbUniforms and
// MainUniforms under the uniform name the shaders know it by, with its GLSL type and its byte
// offset in the record. The setters upload a record by walking its table, and the tests walk the
// same tables (every byte of a record named, every uniform a program uses known), so a member is
// named once. When a record gains a member, add its row here.
#pragma once

#include <cstddef>
#include <span>
#include <type_traits>
#include <utility>

#include "effect/frame/frame_uniforms.h"

namespace plumora {

enum class UniformType { kInt, kFloat, kVec2, kVec3, kVec4 };

struct UniformField {
  const char* name;
  UniformType type;
  std::size_t offset;  // bytes from the start of the record
};

// Number of 4-byte components of a type.
constexpr int componentsOf(UniformType type) {
  switch (type) {
    case UniformType::kInt:
    case UniformType::kFloat:
      return 1;
    case UniformType::kVec2:
      return 2;
    case UniformType::kVec3:
      return 3;
    case UniformType::kVec4:
      return 4;
  }
  return 0;
}

// The GLSL type of a record member's C++ type.
template <class T>
constexpr UniformType uniformTypeOf() {
  if constexpr (std::is_same_v<T, int>) {
    return UniformType::kInt;
  } else if constexpr (std::is_same_v<T, float>) {
    return UniformType::kFloat;
  } else if constexpr (std::is_same_v<T, float[2]>) {
    return UniformType::kVec2;
  } else if constexpr (std::is_same_v<T, float[3]>) {
    return UniformType::kVec3;
  } else {
    static_assert(std::is_same_v<T, float[4]>, "a uniform member is an int, a float or a vec");
    return UniformType::kVec4;
  }
}

// A row of a record's table: the member (a path such as timeShifts.dropT), its uniform name.
#define PLUMORA_UNIFORM_FIELD(Record, member, uniform)                                       \
  UniformField {                                                                             \
    uniform, uniformTypeOf<std::remove_cvref_t<decltype(std::declval<Record&>().member)>>(), \
        offsetof(Record, member)                                                             \
  }

// clang-format off
inline constexpr UniformField kTurbUniformFields[] = {
    PLUMORA_UNIFORM_FIELD(TurbUniforms, size, "uSize"),
    PLUMORA_UNIFORM_FIELD(TurbUniforms, aspect, "uAspect"),
    PLUMORA_UNIFORM_FIELD(TurbUniforms, time, "uTime"),
    PLUMORA_UNIFORM_FIELD(TurbUniforms, timeShifts.warpT, "uWarpT"),
    PLUMORA_UNIFORM_FIELD(TurbUniforms, timeShifts.warpTX, "uWarpTX"),
    PLUMORA_UNIFORM_FIELD(TurbUniforms, timeShifts.sum1T, "uSum1T"),
    PLUMORA_UNIFORM_FIELD(TurbUniforms, timeShifts.sum2T, "uSum2T"),
    PLUMORA_UNIFORM_FIELD(TurbUniforms, seed, "uSeed"),
    PLUMORA_UNIFORM_FIELD(TurbUniforms, freq, "uFreq"),
    PLUMORA_UNIFORM_FIELD(TurbUniforms, warp, "uWarp"),
    PLUMORA_UNIFORM_FIELD(TurbUniforms, gain, "uGain"),
    PLUMORA_UNIFORM_FIELD(TurbUniforms, dir, "uDir"),
    PLUMORA_UNIFORM_FIELD(TurbUniforms, spanY, "uSpanY"),
};

inline constexpr UniformField kMainUniformFields[] = {
    PLUMORA_UNIFORM_FIELD(MainUniforms, turbScale, "uL"),
    PLUMORA_UNIFORM_FIELD(MainUniforms, body, "uBody"),
    PLUMORA_UNIFORM_FIELD(MainUniforms, thresh, "uThresh"),
    PLUMORA_UNIFORM_FIELD(MainUniforms, gapT, "uGapT"),
    PLUMORA_UNIFORM_FIELD(MainUniforms, erode, "uErode"),
    PLUMORA_UNIFORM_FIELD(MainUniforms, spanY, "uSpanY"),
    PLUMORA_UNIFORM_FIELD(MainUniforms, aspect, "uAspect"),
    PLUMORA_UNIFORM_FIELD(MainUniforms, time, "uTime"),
    PLUMORA_UNIFORM_FIELD(MainUniforms, timeShifts.streamT, "uStreamT"),
    PLUMORA_UNIFORM_FIELD(MainUniforms, timeShifts.dropT, "uDropT"),
    PLUMORA_UNIFORM_FIELD(MainUniforms, maskH, "uMaskH"),
    PLUMORA_UNIFORM_FIELD(MainUniforms, neonGlow, "uNeonGlow"),
    PLUMORA_UNIFORM_FIELD(MainUniforms, splash, "uSplash"),
    PLUMORA_UNIFORM_FIELD(MainUniforms, inkScale, "uInkScale"),
    PLUMORA_UNIFORM_FIELD(MainUniforms, streams, "uStreams"),
    PLUMORA_UNIFORM_FIELD(MainUniforms, drops, "uDrops"),
    PLUMORA_UNIFORM_FIELD(MainUniforms, reveal, "uReveal"),
    PLUMORA_UNIFORM_FIELD(MainUniforms, seed, "uSeed"),
    PLUMORA_UNIFORM_FIELD(MainUniforms, dir, "uDir"),
    PLUMORA_UNIFORM_FIELD(MainUniforms, mirror, "uMirror"),
    PLUMORA_UNIFORM_FIELD(MainUniforms, mirrorAxis, "uMirrorAxis"),
    PLUMORA_UNIFORM_FIELD(MainUniforms, pxH, "uPxH"),
    PLUMORA_UNIFORM_FIELD(MainUniforms, outline, "uOutline"),
    PLUMORA_UNIFORM_FIELD(MainUniforms, contourOn, "uContourOn"),
    PLUMORA_UNIFORM_FIELD(MainUniforms, contours, "uContours"),
    PLUMORA_UNIFORM_FIELD(MainUniforms, contourAxis, "uContourAxis"),
    PLUMORA_UNIFORM_FIELD(MainUniforms, lineY, "uLineY"),
    PLUMORA_UNIFORM_FIELD(MainUniforms, fieldShift, "uFieldShift"),
    PLUMORA_UNIFORM_FIELD(MainUniforms, grain, "uGrain"),
    PLUMORA_UNIFORM_FIELD(MainUniforms, gloss, "uGloss"),
    PLUMORA_UNIFORM_FIELD(MainUniforms, ghost, "uGhost"),
    PLUMORA_UNIFORM_FIELD(MainUniforms, pulse, "uPulse"),
    PLUMORA_UNIFORM_FIELD(MainUniforms, linePx, "uLinePx"),
    PLUMORA_UNIFORM_FIELD(MainUniforms, transparent, "uTransparent"),
    PLUMORA_UNIFORM_FIELD(MainUniforms, colors[0], kMainColorUniforms[0]),
    PLUMORA_UNIFORM_FIELD(MainUniforms, colors[1], kMainColorUniforms[1]),
    PLUMORA_UNIFORM_FIELD(MainUniforms, colors[2], kMainColorUniforms[2]),
    PLUMORA_UNIFORM_FIELD(MainUniforms, colors[3], kMainColorUniforms[3]),
    PLUMORA_UNIFORM_FIELD(MainUniforms, colors[4], kMainColorUniforms[4]),
    PLUMORA_UNIFORM_FIELD(MainUniforms, colors[5], kMainColorUniforms[5]),
    PLUMORA_UNIFORM_FIELD(MainUniforms, colors[6], kMainColorUniforms[6]),
    PLUMORA_UNIFORM_FIELD(MainUniforms, colors[7], kMainColorUniforms[7]),
};
// clang-format on

#undef PLUMORA_UNIFORM_FIELD

// The composite's samplers and the texture units a frame binds them on.
struct SamplerUnit {
  const char* name;
  int unit;
};

// Unit order is the binding order of bindCompositeTextures: the five fields, the glow, the paper.
inline constexpr SamplerUnit kCompositeSamplers[] = {
    {"uSdf", 0},    // letter distance field
    {"uReach", 1},  // the leaned reach (the lean target)
    {"uDepth", 2},  // depth
    {"uTurb", 3},   // turbulence
    {"uOpen", 4},   // open-side flags
    {"uGlow", 5},   // the blurred neon glow (0 outside that style)
    {"uPaper", 6},  // paper (0 when the look has none)
};

}  // namespace plumora
