// The ink pipeline of one Plumora instance: its GPU resources, the field rebuild (coverage mask,
// seeds, jump flood, letter distance field, reach, depth, lean and open-side textures) or the
// move of the fields with the title, and the hand-over to the per-frame turbulence and composite
// stage (renderInkFrame). It reads the effect's parameters only through the
// snapshot it is handed with each frame.
#pragma once

#include <cstdint>

#include "effect/fields/field_cache.h"
#include "effect/frame/frame_uniforms.h"
#include "effect/programs/ink_resources.h"

namespace fx {
struct FrameContext;
class GlState;
}  // namespace fx

namespace plumora {

struct PlumoraParams;

// The frame the warm-up draws for a host viewport of width x height: the host's when it is at
// most 480 x 270, else the smallest one whose textures are powers of two on the same sides as the
// host frame's (the driver compiles apart for those).
struct WarmExtent {
  int width;
  int height;
};
WarmExtent warmExtent(int width, int height);

class InkPipeline {
 public:
  InkPipeline() = default;
  InkPipeline(const InkPipeline&) = delete;
  InkPipeline& operator=(const InkPipeline&) = delete;

  // Builds the programs and the glyph mesh objects; stops at the first failure. Marks the fields
  // dirty whatever the result. Needs the instance's GL context current.
  bool create();
  // Readies the first frame at instantiation, for a host viewport of width x height: draws one
  // small frame (warmExtent) through the frame path into an offscreen target, with the ink_main
  // variants of the current look built before it draws (every program met by the driver, the
  // effect clock untouched), then draws the general program, the look's variants and the glow
  // passes once on a few pixels, so neither the first frame nor the first switch to another style
  // waits for the driver's first-draw compiles. The fields for the host's size are left to the
  // first frame, which draws the look the host set by then. With the programs shared by the
  // context (program_set.h), a later instance finds all of it compiled. Leaves the caller's
  // framebuffer and viewport bound (asking GL for both). Best effort: false when a target cannot
  // be made (the first frame then does the work).
  bool warm(fx::GlState& gl, int width, int height, const PlumoraParams& params);
  // Deletes every GL object the pipeline holds; safe after a failed create and safe twice.
  void release();
  // Draws one frame with the parameters of `params` into the host framebuffer recorded in `gl`
  // (its frame begun): loads the font and rebuilds the fields when their key changed or they are
  // dirty, then runs the per-frame stage. When a render target cannot be created the frame is
  // skipped, the host's picture is left untouched and the answer is false.
  bool render(fx::GlState& gl, const fx::FrameContext& frame, const PlumoraParams& params);

  // GPU objects, for tests and the per-frame stage.
  InkResources& resources() { return res; }
  // Cache key, dirty mark, placement and rebuild counters.
  const FieldCache& fieldCache() const { return cache; }
  // Frames skipped whole because a render target was missing.
  std::uint64_t skippedFrames() const { return skipped; }

 private:
  enum class FrameResult { kDrawn, kSkipped };
  // Draws one frame into the framebuffer recorded in `gl`: reuses, moves or rebuilds the fields,
  // then runs the per-frame stage on frameClock. A skip (a target could not be made) is reported
  // once. The warm-up marks the fields built ahead, builds the variants the frame draws before it
  // draws, and takes the composite's uniforms in compositeUniforms (may be null).
  FrameResult drawFrame(fx::GlState& gl, const fx::FrameContext& frame, const PlumoraParams& params,
                        InkClock& frameClock, bool warmUp, MainUniforms* compositeUniforms);
  // Renders the coverage mask and the distance fields for key; false, drawing nothing, when one of
  // the render targets cannot be created (the fields are then marked dirty).
  bool rebuildFields(fx::GlState& gl, const FieldKey& key, const PlumoraParams& params);
  // Reports a frame skipped for a missing render target, once per lasting failure.
  void reportMissingTarget(const char* what, int width, int height);

  InkResources res;
  FieldCache cache;
  InkClock clock;
  std::uint64_t skipped = 0;
  // Set once a missing render target has been reported; cleared by the next frame that draws, so
  // a failure that lasts is reported once and a new one after a recovery again.
  bool targetFailureReported = false;
};

}  // namespace plumora
