/*
 * Builds one frame's ResolvedLook from the parameters. The Style option picks a preset row, the
 * two look switches and the Background option override that row, and Custom takes its colours from
 * the colour parameters.
 */
#include "effect/look/resolved_look.h"

#include <algorithm>

#include "effect/look/param_table.h"
#include "platform/ffgl_types.h"

namespace plumora {

ResolvedLook resolveLook(const PlumoraParams& params) {
  ResolvedLook look;
  look.style = ffOptionPosition(params.style);
  // An out-of-range style still reads a preset row, since 9 uses row 7. But custom stays false, so
  // that style keeps the row's colours rather than the colour parameters.
  look.presetIndex = std::clamp(look.style, 0, kStylePresetCount - 1);
  look.custom = look.style == kCustomStyle;
  const StylePreset& preset = kStylePresets[look.presetIndex];

  // "Style Default" (0) follows the preset; "On" (1) turns the switch on; anything else, off.
  const int mirror = ffOptionPosition(params.mirrorCopy);
  look.mirror = mirror == 0 ? preset.mirror != 0 : mirror == 1;
  const int outline = ffOptionPosition(params.outlineOnly);
  look.outline = outline == 0 ? preset.outline != 0 : outline == 1;
  look.contourOn = preset.contour != 0;
  look.neonGlow = preset.neonGlow;

  // Each strength scales its control by the preset's base. A preset grain of 0.45 with Grain at
  // 0.5 gives 0.5, and Custom adds 0.6 to twice its gloss base.
  look.grain = preset.grain / 0.45f * params.grain;
  look.gloss = (2.0f * preset.gloss + (look.custom ? 0.6f : 0.0f)) * params.gloss;
  look.ghost = preset.ghost / 0.35f * params.ghostText;

  const int background = ffOptionPosition(params.background);
  look.transparent = background == 1;
  look.bg = background == 2 || look.custom ? params.backgroundColor : preset.bg;

  if (look.custom) {
    look.text1 = params.textColor;
    look.text2 = params.textColor2;
    look.ink1 = params.inkColor;
    look.ink2 = look.ink1;
    look.line1 = params.lineColor;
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

}  // namespace plumora
