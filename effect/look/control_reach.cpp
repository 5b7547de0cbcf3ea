#include "effect/look/control_reach.h"

#include "effect/look/resolved_look.h"
#include "platform/ffgl_types.h"

namespace plumora {
namespace {

// "Direction" = "No Ink": no ink layer is drawn (see compositeLayers), so nothing that shapes or
// colours the ink shows. "Flow Speed" still acts: the film grain runs on the effect's clock.
constexpr int kNoInk = 3;

constexpr ControlReach kActs{};

constexpr ControlReach inert(const char* why) {
  return ControlReach{false, why};
}

// The reasons, one wording each, also quoted by docs/controls.md.
constexpr const char* kCustomOnly = "acts in Custom only";
constexpr const char* kNoInkDrawn = "no ink is drawn (Direction: No Ink)";

// The look's strengths (gloss, grain, ghost) are the preset's base times the control: the control
// acts where the base is not 0, which the look tells with the control at its full value.
ResolvedLook lookAtFull(const PlumoraParams& params, FloatParam PlumoraParams::*strength) {
  PlumoraParams full = params;
  full.*strength = 1.0f;
  return resolveLook(full);
}

// The paper under the background colour, as the composite draws it (paperLayer).
bool paperDrawn(const ResolvedLook& look) {
  return !look.transparent && look.grain > 0.0f;
}

// The contour lines are the outlines of an off-screen copy's ink: without ink there are none.
bool contoursDrawn(const ResolvedLook& look, const PlumoraParams& params) {
  return look.contourOn && params.contourLines > 0.0f &&
         ffOptionPosition(params.direction) != kNoInk;
}

}  // namespace

ControlReach controlReach(Control control, const PlumoraParams& params) {
  const ResolvedLook look = resolveLook(params);
  const bool noInk = ffOptionPosition(params.direction) == kNoInk;
  switch (control) {
    case Control::SplashHeight:
    case Control::Streams:
    case Control::Wobble:
    case Control::Sharpness:
    case Control::Droplets:
    case Control::Reveal:
    case Control::BeatPulse:
      return noInk ? inert(kNoInkDrawn) : kActs;
    case Control::Seed:
      // The seed also places the paper's blotches (faint on a dark background, but there).
      return noInk && !paperDrawn(look) ? inert("no ink or paper is drawn") : kActs;
    case Control::TextColor:
    case Control::TextColor2:
      return look.custom ? kActs : inert(kCustomOnly);
    case Control::InkColor:
      if (!look.custom) return inert(kCustomOnly);
      return noInk ? inert(kNoInkDrawn) : kActs;
    case Control::LineColor:
      // The line colours feed only the contour lines and the neon glow, which Custom's preset
      // leaves off.
      if (!look.custom) return inert(kCustomOnly);
      return contoursDrawn(look, params) || look.neonGlow
                 ? kActs
                 : inert("Custom draws no contour lines or glow to colour");
    case Control::BackgroundColor:
      if (look.transparent) return inert("the background is transparent");
      return ffOptionPosition(params.background) == 2 || look.custom
                 ? kActs
                 : inert("acts in Custom, or with Background: Custom Color");
    case Control::ContourLines:
      if (!look.contourOn) return inert("this style draws no contour lines");
      return noInk ? inert(kNoInkDrawn) : kActs;
    case Control::LineWidth:
      return look.outline || look.neonGlow || contoursDrawn(look, params)
                 ? kActs
                 : inert("no outlines, contour lines or glow are drawn");
    case Control::Gloss:
      if (look.outline) return inert("outlined letters have no sheen");
      return lookAtFull(params, &PlumoraParams::gloss).gloss > 0.0f
                 ? kActs
                 : inert("this style has no sheen");
    case Control::Grain:
      return lookAtFull(params, &PlumoraParams::grain).grain > 0.0f
                 ? kActs
                 : inert("this style has no grain");
    case Control::GhostText:
      return lookAtFull(params, &PlumoraParams::ghostText).ghost > 0.0f
                 ? kActs
                 : inert("this style has no ghost copy");
    case Control::MirrorPosition:
      return look.mirror ? kActs : inert("the mirror copy is off");
    default:
      return kActs;
  }
}

}  // namespace plumora
