#include "effect/ink_frame.h"

namespace plumora {

// Interim: the per-frame stage lands with the effect's look resolution.
bool renderInkFrame(fx::GlState&, InkResources&, const InkFrameInput&, const Plumora&, InkClock&) {
  return false;
}

}  // namespace plumora
