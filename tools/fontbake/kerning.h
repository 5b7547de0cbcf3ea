// Kerning pairs of a face, measured by shaping every pair of the charset with HarfBuzz.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace fontbake {

struct KernPair {
  std::uint32_t left, right;
  float adjust;  // em of the measured file
};

// Shapes each ordered pair of `charset` (ascending) with only pair kerning active and keeps the
// pairs whose first advance changed. Fills `pairs` sorted by (left, right); false when the file
// cannot be read.
bool measureKerning(std::vector<KernPair>& pairs, const std::string& fontPath,
                    const std::vector<std::uint32_t>& charset);

}  // namespace fontbake
