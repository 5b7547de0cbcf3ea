// Tables of the per-frame uniform records: every member of TurbUniforms and MainUniforms under
// the uniform name the shaders know it by, with its byte offset and size, so tests can walk a
// record by name (compare two records word by word, or compare a record with a linked program).
// When a record gains a member, add it here.
#pragma once

#include <cstddef>
#include <string>
#include <type_traits>
#include <vector>

#include "effect/frame/frame_uniforms.h"

namespace plumora::test {

// One member of a record: the name it is reported under, its byte offset, its size and the size
// of one element (an array's element, else the whole member).
struct Member {
  std::string name;
  std::size_t offset = 0;
  std::size_t bytes = 0;
  std::size_t elementBytes = 0;
};

// Returns the member `field` of Record under `name`, located on a value-initialised record.
template <class Record, class Field>
inline Member member(const char* name, Field Record::*field) {
  static const Record probe{};
  const auto* base = reinterpret_cast<const char*>(&probe);
  const auto* at = reinterpret_cast<const char*>(&(probe.*field));
  return Member{name, static_cast<std::size_t>(at - base), sizeof(Field),
                sizeof(std::remove_all_extents_t<Field>)};
}

inline const std::vector<Member>& turbMembers() {
  static const std::vector<Member> members = [] {
    std::vector<Member> m = {
        member("uSize", &TurbUniforms::size),   member("uAspect", &TurbUniforms::aspect),
        member("uTime", &TurbUniforms::time),   member("uSeed", &TurbUniforms::seed),
        member("uFreq", &TurbUniforms::freq),   member("uWarp", &TurbUniforms::warp),
        member("uGain", &TurbUniforms::gain),   member("uDir", &TurbUniforms::dir),
        member("uSpanY", &TurbUniforms::spanY),
    };
    // The time shifts under their uniform names, nested in the record.
    const std::size_t at = member("timeShifts", &TurbUniforms::timeShifts).offset;
    const Member shifts[] = {
        member("uWarpT", &TurbTimeShifts::warpT), member("uWarpTX", &TurbTimeShifts::warpTX),
        member("uSum1T", &TurbTimeShifts::sum1T), member("uSum2T", &TurbTimeShifts::sum2T)};
    for (Member s : shifts) {
      s.offset += at;
      m.push_back(s);
    }
    return m;
  }();
  return members;
}

inline const std::vector<Member>& mainMembers() {
  static const std::vector<Member> members = [] {
    std::vector<Member> m = {
        member("uL", &MainUniforms::l),
        member("uBody", &MainUniforms::body),
        member("uThresh", &MainUniforms::thresh),
        member("uGapT", &MainUniforms::gapT),
        member("uErode", &MainUniforms::erode),
        member("uSpanY", &MainUniforms::spanY),
        member("uAspect", &MainUniforms::aspect),
        member("uTime", &MainUniforms::time),
        member("uMaskH", &MainUniforms::maskH),
        member("uStyle", &MainUniforms::style),
        member("uSplash", &MainUniforms::splash),
        member("uStreams", &MainUniforms::streams),
        member("uDrops", &MainUniforms::drops),
        member("uReveal", &MainUniforms::reveal),
        member("uSeed", &MainUniforms::seed),
        member("uDir", &MainUniforms::dir),
        member("uMirror", &MainUniforms::mirror),
        member("uMirrorAxis", &MainUniforms::mirrorAxis),
        member("uPxH", &MainUniforms::pxH),
        member("uOutline", &MainUniforms::outline),
        member("uContourOn", &MainUniforms::contourOn),
        member("uContours", &MainUniforms::contours),
        member("uContourAxis", &MainUniforms::contourAxis),
        member("uLineY", &MainUniforms::lineY),
        member("uFieldShift", &MainUniforms::fieldShift),
        member("uGrain", &MainUniforms::grain),
        member("uGloss", &MainUniforms::gloss),
        member("uGhost", &MainUniforms::ghost),
        member("uPulse", &MainUniforms::pulse),
        member("uLinePx", &MainUniforms::linePx),
        member("uTransparent", &MainUniforms::transparent),
    };
    const std::size_t at = member("timeShifts", &MainUniforms::timeShifts).offset;
    const Member shifts[] = {member("uStreamT", &MainTimeShifts::streamT),
                             member("uDropT", &MainTimeShifts::dropT)};
    for (Member s : shifts) {
      s.offset += at;
      m.push_back(s);
    }
    // The colours under the names the composite knows them by, three floats each.
    const Member colors = member("colors", &MainUniforms::colors);
    for (std::size_t i = 0; i < 8; ++i) {
      m.push_back(Member{kMainColorUniforms[i], colors.offset + i * 3 * sizeof(float),
                         3 * sizeof(float), sizeof(float)});
    }
    return m;
  }();
  return members;
}

}  // namespace plumora::test
