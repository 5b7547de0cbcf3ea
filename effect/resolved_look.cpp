/*
 * Turns the flat parameter values into a ResolvedLook. The style number picks a preset. Option
 * switches can override the preset's flags, and user amounts scale the preset's strengths. The
 * custom style takes its colours from colour parameters instead of the preset. The Plumora
 * overload only passes the effect's value span to the span version.
 */
#include "effect/resolved_look.h"

#include <algorithm>

#include "effect/plumora.h"

namespace plumora {

int optionNumber(float value) {
  // Registry values are already in range; the clamp only keeps a stray value's cast defined.
  const float shifted = value + 0.5f;
  if (!(shifted > -1e9f)) return shifted < 0.0f ? -1000000000 : 0;  // also NaN -> 0
  return static_cast<int>(std::min(shifted, 1e9f));
}

ResolvedLook resolveLook(std::span<const float> values) {
  // An index past the span, or a negative one (which wraps to a huge size_t), reads as 0, so a
  // short span resolves as if those options were 0.
  const auto at = [values](int index) {
    const auto i = static_cast<std::size_t>(index);
    return i < values.size() ? values[i] : 0.0f;
  };
  // Colours are stored as three consecutive values starting at the red index.
  const auto colorAt = [&at](int redIndex) {
    return Rgb{at(redIndex), at(redIndex + 1), at(redIndex + 2)};
  };

  ResolvedLook look;
  look.style = optionNumber(at(Plumora::kStyle));
  // The clamp keeps any style, however far out of range, indexing a valid preset, while custom is
  // still judged on the unclamped style.
  look.presetIndex = std::clamp(look.style, 0, kStylePresetCount - 1);
  look.custom = look.style == kCustomStyle;
  const StylePreset& preset = kStylePresets[look.presetIndex];

  // "Style Default" (0) follows the preset; "On" (1) turns the switch on; anything else, off.
  const int mirror = optionNumber(at(Plumora::kMirrorCopy));
  look.mirror = mirror == 0 ? preset.mirror != 0 : mirror == 1;
  const int outline = optionNumber(at(Plumora::kOutlineOnly));
  look.outline = outline == 0 ? preset.outline != 0 : outline == 1;
  look.contourOn = preset.contour != 0;

  // Grain and ghost scale the user amount by the preset strength relative to 0.45 and 0.35; e.g. a
  // preset grain of 0.45 with amount 0.5 gives 0.5.
  look.grain = preset.grain / 0.45f * at(Plumora::kGrain);
  // The custom style adds 0.6 to the doubled preset gloss before scaling; e.g. preset 0.2 and
  // amount 1 gives 1.0.
  look.gloss = (2.0f * preset.gloss + (look.custom ? 0.6f : 0.0f)) * at(Plumora::kGloss);
  look.ghost = preset.ghost / 0.35f * at(Plumora::kGhostText);

  const int background = optionNumber(at(Plumora::kBackground));
  look.transparent = background == 1;
  // Background option 2 or the custom style use the background colour parameter; option 1 only
  // sets transparent and keeps the preset colour.
  look.bg = background == 2 || look.custom ? colorAt(Plumora::kBackgroundColor) : preset.bg;

  if (look.custom) {
    look.text1 = colorAt(Plumora::kTextColor);
    look.text2 = colorAt(Plumora::kTextColor2);
    look.ink1 = colorAt(Plumora::kInkColor);
    look.ink2 = look.ink1;
    look.line1 = colorAt(Plumora::kLineColor);
    // The second line colour is the first one scaled to a tenth; ink2 and mirText reuse ink1 and
    // text1.
    look.line2 = Rgb{look.line1.r * 0.1f, look.line1.g * 0.1f, look.line1.b * 0.1f};
    look.mirText = look.text1;
  } else {
    look.text1 = preset.text1;
    look.text2 = preset.text2;
    look.ink1 = preset.ink1;
    look.ink2 = preset.ink2;
    look.line1 = preset.line1;
    look.line2 = preset.line2;
    look.mirText = preset.mirText;
  }
  return look;
}

ResolvedLook resolveLook(const Plumora& effect) {
  return resolveLook(effect.paramValueSpan());
}

}  // namespace plumora
