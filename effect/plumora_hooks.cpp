// Plumora's three GL hooks, and the factory through which the framework makes its instances.
#include <cstdlib>

#include "effect/plumora.h"
#include "platform/fixed_step.h"
#include "shell/framework/effect_factory.h"

namespace plumora {

bool Plumora::liveEdits() {
#ifdef __EMSCRIPTEN__
  return false;
#else
  // A fixed time step means the frames are rendered, not played: a renderer, an export or a test,
  // where every frame must show exactly the values it was given. A live host has none.
  return std::getenv(fx::kFixedStepVariable) == nullptr;
#endif
}

bool Plumora::createGpuResources() {
  if (!inkPipeline.create()) return false;
  // Best effort: without it the first frame compiles and builds what it needs.
  inkPipeline.warm(glState, static_cast<int>(viewport.width), static_cast<int>(viewport.height),
                   paramsOf(*this));
  return true;
}

void Plumora::releaseGpuResources() {
  inkPipeline.release();
}

bool Plumora::renderFrame(const fx::FrameContext& frame) {
  // Read once: every stage of the frame sees the same values.
  return inkPipeline.render(glState, frame, paramsOf(*this));
}

}  // namespace plumora

fx::FxPlugin* fx::newEffectInstance() {
  return new plumora::Plumora();
}
