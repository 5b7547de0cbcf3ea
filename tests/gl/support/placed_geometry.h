// The frame geometry the per-frame passes of an instance see: the sizes of a frame and the line
// positions of the instance's last title placement (the title not moved since).
#pragma once

#include <cstring>

#include "effect/fields/ink_sizes.h"
#include "effect/frame/frame_uniforms.h"
#include "effect/frame/ink_frame.h"
#include "effect/frame/ink_pipeline.h"
#include "effect/plumora.h"

namespace plumora::test {

inline InkFrameGeometry placedGeometry(const Plumora& effect, int frameW, int frameH) {
  InkFrameGeometry geometry = frameGeometryOf(inkSizes(frameW, frameH));
  const fx::TitlePlacement& placement = effect.pipeline().fieldCache().placement;
  std::memcpy(geometry.lineY, placement.lineY, sizeof geometry.lineY);
  geometry.blockTop = placement.blockTop;
  return geometry;
}

}  // namespace plumora::test
