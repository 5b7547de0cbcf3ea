// Sizes of the pipeline's textures for a frame of W x H pixels: the mask size of the coverage mask
// and the distance fields, and the turbulence size. The pass schedules that follow from the mask
// size are the loops of field_passes.cpp, which count their own passes.
#pragma once

namespace plumora {

struct InkSizes {
  int width = 0;        // frame width W, pixels
  int height = 0;       // frame height H, pixels
  float aspect = 1.0f;  // W / H as a 32-bit float; W itself when H <= 1
  int maskW = 64;       // mask pixels, 64..4096
  int maskH = 64;       // mask pixels, 64..1080
  int turbW = 64;       // turbulence texels
  int turbH = 144;      // turbulence texels, at most 2048
};

// Computes the mask and turbulence sizes of a W x H frame.
InkSizes inkSizes(int width, int height);

}  // namespace plumora
