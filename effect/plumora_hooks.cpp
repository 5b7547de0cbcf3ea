// Plumora's three GL hooks: they forward to the ink pipeline.
#include "effect/plumora.h"

namespace plumora {

bool Plumora::createGpuResources() {
  return inkPipeline.create();
}

void Plumora::releaseGpuResources() {
  inkPipeline.release();
}

void Plumora::renderFrame(const fx::FrameContext& frame) {
  inkPipeline.render(glState, frame, *this);
}

}  // namespace plumora
