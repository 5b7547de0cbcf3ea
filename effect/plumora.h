// plumora::Plumora: the effect. Its constructor registers the 34 controls (44 host parameters)
// and does no GL work; its three GL hooks forward to the ink pipeline.
#pragma once

#include <cstdint>
#include <string>

#include "effect/ink_pipeline.h"
#include "effect/resolved_look.h"
#include "effect/style_presets.h"
#include "shell/fx_plugin.h"

namespace plumora {

class Plumora : public fx::FxPlugin {
 public:
  // Parameter indices, fixed by the registration order. A colour row's index is its red channel;
  // green and blue follow.
  static constexpr int kLine1 = 0;
  static constexpr int kLine2 = 1;
  static constexpr int kFont = 2;
  static constexpr int kSize = 3;
  static constexpr int kTracking = 4;
  static constexpr int kLetterWidth = 5;
  static constexpr int kLineGap = 6;
  static constexpr int kPositionX = 7;
  static constexpr int kPositionY = 8;
  static constexpr int kStyle = 9;
  static constexpr int kSplashHeight = 10;
  static constexpr int kStreams = 11;
  static constexpr int kWobble = 12;
  static constexpr int kSharpness = 13;
  static constexpr int kDroplets = 14;
  static constexpr int kFlowSpeed = 15;
  static constexpr int kDirection = 16;
  static constexpr int kReveal = 17;
  static constexpr int kBeatPulse = 18;
  static constexpr int kSeed = 19;
  static constexpr int kMirrorCopy = 20;
  static constexpr int kMirrorPosition = 21;
  static constexpr int kOutlineOnly = 22;
  static constexpr int kContourLines = 23;
  static constexpr int kGrain = 24;
  static constexpr int kGloss = 25;
  static constexpr int kGhostText = 26;
  static constexpr int kLineWidth = 27;
  static constexpr int kBackground = 28;
  static constexpr int kBackgroundColor = 29;
  static constexpr int kTextColor = 32;
  static constexpr int kTextColor2 = 35;
  static constexpr int kInkColor = 38;
  static constexpr int kLineColor = 41;
  static constexpr int kControlCount = 34;
  static constexpr int kHostParamCount = 44;

  Plumora();
  ~Plumora() override;

  // Current value of a parameter in its own units (an option: the label position).
  float param(int index) const { return paramValue(index); }
  // Current text of a Text parameter (empty for every other kind).
  const std::string& text(int index) const { return paramText(index); }
  // How many times the text really changed.
  std::uint64_t textRevision(int index) const { return paramTextRevision(index); }
  // The colour whose red channel is at `redIndex`.
  Rgb color(int redIndex) const {
    return Rgb{paramValue(redIndex), paramValue(redIndex + 1), paramValue(redIndex + 2)};
  }

  bool createGpuResources() override;
  void releaseGpuResources() override;
  void renderFrame(const fx::FrameContext& frame) override;

  InkPipeline& pipeline() { return inkPipeline; }
  const InkPipeline& pipeline() const { return inkPipeline; }

 private:
  InkPipeline inkPipeline;
};

}  // namespace plumora
