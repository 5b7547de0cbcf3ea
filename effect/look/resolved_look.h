// ResolvedLook: the colours and switches of one frame, resolved from the chosen style preset and
// the look parameters. Computed afresh every frame; never stored between frames.
#pragma once

#include <cstdint>
#include <span>

#include "effect/look/style_presets.h"

namespace plumora {

class Plumora;
struct PlumoraParams;

struct ResolvedLook {
  std::int32_t style = 0;        // option number of "Style", not clamped; uploaded as uStyle
  std::int32_t presetIndex = 0;  // style clamped to 0..7: the preset row used
  bool custom = false;           // style is 7 ("Custom")
  Rgb bg, text1, text2, ink1, ink2, line1, line2, mirText;
  bool mirror = false;
  bool outline = false;
  bool contourOn = false;
  bool transparent = false;
  float gloss = 0.0f;
  float ghost = 0.0f;
  float grain = 0.0f;
};

// Resolves the look from the frame's parameters.
ResolvedLook resolveLook(const PlumoraParams& params);
// Resolves the look from the parameter values, indexed by Plumora's parameter indices; an index
// beyond the span reads as 0.
ResolvedLook resolveLook(std::span<const float> values);
// Resolves the look from the effect's current values.
ResolvedLook resolveLook(const Plumora& effect);

}  // namespace plumora
