// plumora::Plumora: the effect. Its constructor registers the parameter table (34 controls, 44 host
// parameters) and does no GL work; each frame it reads its parameters once and hands that snapshot
// to its ink pipeline, which owns every GL object of the instance.
#pragma once

#include <span>

#include "effect/frame/ink_pipeline.h"
#include "effect/look/param_table.h"
#include "shell/framework/fx_plugin.h"

namespace plumora {

class Plumora : public fx::FxPlugin {
 public:
  Plumora();

  // Current value of a parameter in its own units (an option: the label position).
  float param(int index) const { return paramValue(index); }

  bool createGpuResources() override;
  void releaseGpuResources() override;
  bool renderFrame(const fx::FrameContext& frame) override;

  // Tells whether the host draws live, so that a change of the title may take a few frames to
  // show (InkPipeline::setStagedRebuilds) rather than cost one frame the whole field rebuild. Read
  // when an instance is made: a process that fixes the time step ("ZARUV_FIXED_DT",
  // platform/fixed_step.h) renders its frames and gets every one exact after a change; the web
  // studio always does, its takes exporting the frames of ramps.
  static bool liveEdits();

  InkPipeline& pipeline() { return inkPipeline; }
  const InkPipeline& pipeline() const { return inkPipeline; }

  // Host parameter indices, from the table's order. A colour's index is its red channel; green and
  // blue follow.
  // clang-format off
#define PLUMORA_PARAM_INDEX(Id, field, name, Kind, value, lo, hi, group, labels) \
  static constexpr int k##Id = hostIndexOf(Control::Id);
  PLUMORA_PARAMETERS(PLUMORA_PARAM_INDEX)
#undef PLUMORA_PARAM_INDEX
  // clang-format on
  static constexpr int kControlCount = plumora::kControlCount;
  static constexpr int kHostParamCount = plumora::kHostParamCount;

 private:
  InkPipeline inkPipeline{liveEdits()};
};

// Reads every control of the effect's registry into the snapshot, in one pass.
PlumoraParams paramsOf(const Plumora& effect);
// The same from bare values by host index: an index beyond the span reads as 0 and texts stay
// empty.
PlumoraParams paramsOf(std::span<const float> values);

}  // namespace plumora
