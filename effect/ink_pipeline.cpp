#include "effect/ink_pipeline.h"

namespace plumora {

// Stub until the pipeline lands: holds no GL objects and draws nothing.
struct InkPipelineState {
  FieldCache cache;
};

InkPipeline::InkPipeline() : state(std::make_unique<InkPipelineState>()) {}
InkPipeline::~InkPipeline() = default;

bool InkPipeline::create() {
  state->cache.dirty = true;
  return true;
}

void InkPipeline::release() {
  state->cache.loadedFont = -1;
}

void InkPipeline::render(fx::GlState&, const fx::FrameContext&, const Plumora&) {}

const FieldCache& InkPipeline::fieldCache() const {
  return state->cache;
}

uint64_t InkPipeline::skippedFrames() const {
  return 0;
}

}  // namespace plumora
