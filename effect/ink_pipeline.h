// The ink pipeline of one Plumora instance: its GPU resources, the field rebuild (coverage mask,
// seeds, jump flood, letter distance field, reach and depth textures) and the hand-over to the
// per-frame turbulence and composite stage. Plumora's three GL hooks forward here.
#pragma once

#include <memory>

#include "effect/field_cache.h"

namespace fx {
struct FrameContext;
class GlState;
}  // namespace fx

namespace plumora {

class Plumora;
struct InkResources;
struct InkPipelineState;

class InkPipeline {
 public:
  InkPipeline();
  ~InkPipeline();
  InkPipeline(const InkPipeline&) = delete;
  InkPipeline& operator=(const InkPipeline&) = delete;

  // Builds the eight programs and the glyph mesh objects; stops at the first failure. Marks the
  // fields dirty whatever the result. Needs the instance's GL context current.
  bool create();
  // Readies the first frame at instantiation, for a host viewport of width x height: builds the
  // ink_main variants of the current look and draws one whole frame of it into an offscreen
  // target (fields built, every program met by the driver, the effect clock untouched), then
  // draws the general program and the glow passes once on a few pixels, so neither the first
  // frame nor the first switch to another style waits for the driver's first-draw compiles.
  // Leaves the caller's framebuffer and viewport bound. Best effort: false when a target cannot
  // be made (the first frame then does the work). Asks GL for the bindings it restores.
  bool warm(fx::GlState& gl, int width, int height, const Plumora& effect);
  // Deletes every GL object the pipeline holds; safe after a failed create and safe twice.
  void release();
  // Draws one frame into the host framebuffer recorded in `gl` (its frame begun): rebuilds the
  // fields when their key changed or they are dirty, then runs the per-frame stage. When a render
  // target cannot be created the frame is skipped and the host's picture is left untouched.
  void render(fx::GlState& gl, const fx::FrameContext& frame, const Plumora& effect);

  // GPU objects, for tests and the per-frame stage.
  InkResources& resources();
  // Cache key, dirty mark, placement and rebuild counters.
  const FieldCache& fieldCache() const;
  // Frames skipped whole because a render target was missing.
  uint64_t skippedFrames() const;

 private:
  std::unique_ptr<InkPipelineState> state;
};

}  // namespace plumora
