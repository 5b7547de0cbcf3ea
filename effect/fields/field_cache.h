// Field cache bookkeeping: the key that decides when the distance fields are rebuilt, the dirty
// mark, the title placement the fields were made from, and pass counters for tests and benchmarks.
// Pure CPU data; no GL.
#pragma once

#include <cstdint>

#include "text/text_layout.h"

namespace plumora {

struct PlumoraParams;

// Everything the coverage mask and the distance fields depend on. Floats compare exactly: any
// change of a layout parameter, however small, re-renders the mask.
struct FieldKey {
  uint64_t line1Revision = 0;
  uint64_t line2Revision = 0;
  int font = 0;
  float size = 0.0f;
  float tracking = 0.0f;
  float lineGap = 0.0f;
  float positionX = 0.0f;
  float positionY = 0.0f;
  float letterWidth = 0.0f;
  int maskW = 0;  // mask pixels
  int maskH = 0;  // mask pixels

  bool operator==(const FieldKey&) const = default;
};

// Builds the key of a frame from the frame's parameters and its mask size.
FieldKey fieldKeyOf(const PlumoraParams& params, int maskW, int maskH);

// Takes the title texts and the layout parameters the coverage mask is drawn from; the texts are
// views of the effect's stores, valid until the next text change.
fx::TitleInput titleInputOf(const PlumoraParams& params, int maskW, int maskH);

// Draws and passes of one field rebuild, counted on the CPU (no GL queries).
struct FieldPassCounts {
  int glyphDraws = 0;   // 1 when at least one title line was drawn into the coverage mask
  int seedPasses = 0;   // "ink_seed"
  int floodPasses = 0;  // "ink_jfa"
  int sdfPasses = 0;    // "ink_sdf"
  int reachPasses = 0;  // "ink_reach0" + "ink_reach" (+ copy) into the reach texture
  int depthPasses = 0;  // the same into the depth texture
  int reachCopies = 0;  // copy passes among reachPasses + depthPasses
  int leanPasses = 0;   // "ink_lean": seed, sideways steps and the gate into the lean texture

  // Returns every draw of the rebuild, the glyph draw included.
  int total() const {
    return glyphDraws + seedPasses + floodPasses + sdfPasses + reachPasses + depthPasses +
           leanPasses;
  }
};

// Bounds of the glyph quads drawn into the coverage mask, mask px (y up); the quads hold every
// letter texel with a margin.
struct TitleBox {
  bool any = false;  // false when no line was drawn
  float minX = 0.0f;
  float minY = 0.0f;
  float maxX = 0.0f;
  float maxY = 0.0f;
};

// What the last field rebuild left behind, besides the textures themselves.
struct FieldCache {
  bool dirty = true;  // forces a rebuild on the next frame
  // The targets the frames read hold complete fields for `key` and `placement` (perhaps not the
  // frame's key): a staged rebuild may draw them meanwhile. False before the first rebuild, after
  // a release and after a rebuild at once that failed (it may have replaced some of them).
  bool drawable = false;
  // Set by the fields the warm-up built at instantiation, from the parameters then: a host usually
  // sets its values right after, and the first frames are drawn from fields built where the title
  // is, so any change of the key rebuilds them rather than moving them.
  bool builtByWarmUp = false;
  FieldKey key;  // key of the last successful rebuild; all zero before the first
  // Loaded font, line baselines and cap tops, top of the title block (frame heights, y up), from
  // the last placement that showed a line.
  fx::TitlePlacement placement;
  TitleBox titleBox;  // of the last completed rebuild

  uint64_t rebuilds = 0;        // completed rebuilds since construction
  uint64_t failedRebuilds = 0;  // rebuilds abandoned because a render target was missing
  uint64_t stagedRebuilds = 0;  // completed rebuilds that were spread over frames
  FieldPassCounts lastRebuild;  // passes of the last completed rebuild
};

}  // namespace plumora
