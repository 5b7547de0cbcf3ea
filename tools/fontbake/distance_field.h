// The MTSDF of one glyph box: RGB a multi-channel signed distance field, A the true signed
// distance, both encoded as value = distance / range + 0.5 (positive inside) in bytes.
#pragma once

#include <cstdint>
#include <vector>

#include "glyph_shape.h"

namespace fontbake {

struct GlyphField {
  int width = 0, height = 0;       // texels
  std::vector<std::uint8_t> rgba;  // RGBA8, rows bottom first (y up)
  int flattened = 0;               // texels whose RGB were replaced by the true distance
};

// Fills `field` for the box of `width` x `height` texels whose lower-left corner sits at
// (left, bottom) px from the pen; texels are sampled at their centres. `rangePx` is the full
// distance range (10 px: bytes 0 and 255 are 5 px outside and inside).
void renderGlyphField(GlyphField& field, const GlyphShape& shape, int left, int bottom, int width,
                      int height, double rangePx);

}  // namespace fontbake
