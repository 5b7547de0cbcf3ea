// ResolvedLook: the colours and switches of one frame, resolved from the chosen style preset and
// the look parameters. Computed afresh every frame; never stored between frames.
#pragma once

#include <cstdint>

#include "effect/look/style_presets.h"

namespace plumora {

struct PlumoraParams;

struct ResolvedLook {
  std::int32_t style = 0;        // option number of "Style", not clamped
  std::int32_t presetIndex = 0;  // style clamped to 0..7: the preset row used
  bool custom = false;           // style is 7 ("Custom")
  Rgb bg, text1, text2, ink1, ink2, line1, line2, mirText;
  bool mirror = false;
  bool outline = false;
  bool contourOn = false;
  bool neonGlow = false;  // the preset's glow around the title's lines
  bool transparent = false;
  float gloss = 0.0f;
  float ghost = 0.0f;
  float grain = 0.0f;
};

// Resolves the look from the frame's parameters.
ResolvedLook resolveLook(const PlumoraParams& params);

}  // namespace plumora
