// Plumora's three GL hooks: they forward to the ink pipeline.
#include "effect/plumora.h"

namespace plumora {

bool Plumora::createGpuResources() {
  if (!inkPipeline.create()) return false;
  // Best effort: without it the first frame compiles and builds what it needs.
  inkPipeline.warm(glState, static_cast<int>(viewport.width), static_cast<int>(viewport.height),
                   *this);
  return true;
}

void Plumora::releaseGpuResources() {
  inkPipeline.release();
}

void Plumora::renderFrame(const fx::FrameContext& frame) {
  inkPipeline.render(glState, frame, *this);
}

}  // namespace plumora
