// The ink pipeline of one Plumora instance: its GPU resources, the field rebuild (coverage mask,
// seeds, jump flood, letter distance field, reach, depth, lean and open-side textures) or the
// move of the fields with the title, and the hand-over to the per-frame turbulence and composite
// stage (renderInkFrame). It reads the effect's parameters only through the
// snapshot it is handed with each frame.
#pragma once

#include <cstdint>

#include "effect/fields/field_cache.h"
#include "effect/fields/field_passes.h"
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
  explicit InkPipeline(bool stagedRebuilds) : staged(stagedRebuilds) {}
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

  // Frames a staged rebuild is spread over: the last of them draws the new fields.
  static constexpr int kStagedFrames = 4;
  // With staged rebuilds on, a change of the fields' key (the title, its font, size, layout) while
  // complete fields of the same mask size exist spreads the rebuild over kStagedFrames frames into
  // a second set of field targets, the frames meanwhile drawing the fields they have (where the
  // last rebuild placed the title); the set is swapped in when complete. A frame without such
  // fields (the first, a new frame size, after a failed rebuild at once) and the warm-up rebuild at
  // once. Off (the default), every rebuild finishes in the frame that asks for it, as renderers and
  // tests that need each frame exact want.
  void setStagedRebuilds(bool on) { staged = on; }
  bool stagedRebuilds() const { return staged; }
  // Tells whether a staged rebuild is under way.
  bool rebuildPending() const { return pending.active; }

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
  // Loads the font, places the title into `mesh` and `placement` and draws it into the cleared
  // coverage mask (which must exist); box receives the quads' bounds, counts the glyph draw.
  // Returns the mask texels the letters can reach.
  LetterBounds drawTitleMask(fx::GlState& gl, const FieldKey& key, const PlumoraParams& params,
                             fx::GlyphMesh& mesh, fx::TitlePlacement& placement, TitleBox& box,
                             FieldPassCounts& counts);
  // A staged rebuild: runs this frame's slice of the one under way, or of a new one for key, and
  // swaps its fields in when it completes. A rebuild under way is never started again for a newer
  // key (a text a host sets on every frame would never show): the next one follows when it is in.
  // Returns false when a target could not be made: the rebuild is dropped and the cache marked
  // dirty, and the frames go on drawing the fields they had.
  bool stepStagedRebuild(fx::GlState& gl, const FieldKey& key, const PlumoraParams& params);
  // Swaps the completed staged fields and mesh in and records them in the cache.
  void completeStagedRebuild();
  // Reports a missing render target and what the frames do meanwhile, once per lasting failure.
  void reportMissingTarget(const char* what, int width, int height,
                           const char* meanwhile = "frames are skipped");

  // A staged rebuild under way: the key it builds, its passes, where it placed the title.
  struct PendingRebuild {
    bool active = false;
    FieldKey key;
    FieldBuild build;
    fx::TitlePlacement placement;
    TitleBox box;
    FieldPassCounts counts;
    float totalCost = 0.0f;  // of every step, mask draw included (FieldBuild::stepCost)
    float spentCost = 0.0f;  // of the steps run
    int slices = 0;          // frames that ran a slice
  };

  InkResources res;
  FieldCache cache;
  bool staged = false;
  PendingRebuild pending;
  // The second set a staged rebuild draws into (the glyph mesh of its title, the four targets the
  // frames read); after a swap they hold the previous fields, kept for the next rebuild.
  fx::GlyphMesh stagedMesh;
  fx::RenderTarget stagedSdf, stagedDepth, stagedLean, stagedOpen;
  // Set by a frame whose staged rebuild failed for a missing target: its report stays standing.
  bool stagedFailure = false;
  InkClock clock;
  std::uint64_t skipped = 0;
  // Set once a missing render target has been reported; cleared by the next frame that draws, so
  // a failure that lasts is reported once and a new one after a recovery again.
  bool targetFailureReported = false;
};

}  // namespace plumora
