// The eight named style presets: colours, look switches and look strengths, in the order of the
// "Style" option labels. Constant data, readable from any thread.
#pragma once

#include <cstdint>

namespace plumora {

// A linear RGB colour, each channel 0 to 1.
struct Rgb {
  float r = 0.0f;
  float g = 0.0f;
  float b = 0.0f;

  bool operator==(const Rgb&) const = default;
};

struct StylePreset {
  const char* name;
  Rgb bg;                // background fill
  Rgb text1;             // line-1 letters, fill and outline; ghost copy
  Rgb text2;             // line-2 letters
  Rgb ink1;              // line-1 ink
  Rgb ink2;              // line-2 ink
  Rgb line1;             // line-1 contour lines and neon glow
  Rgb line2;             // line-2 contour lines and neon glow
  Rgb mirText;           // outline of the mirrored letters in outline mode
  std::int32_t mirror;   // 0 or 1: default of "Mirror Copy"
  std::int32_t outline;  // 0 or 1: default of "Outline Only"
  std::int32_t contour;  // 0 or 1: contour lines of the off-screen copy
  bool neonGlow;         // the title's lines glow: the glow passes run over the region's glow rows
  float gloss;           // base of the sheen strength
  float ghost;           // base of the ghost copy strength (0 in every row)
  float grain;           // base of the paper and grain strength
};

inline constexpr int kStylePresetCount = 8;
// Index of "Custom", whose colours come from the colour parameters.
inline constexpr int kCustomStyle = 7;

// The preset table, kStylePresetCount rows.
extern const StylePreset kStylePresets[kStylePresetCount];

}  // namespace plumora
