// Sizes of the pipeline's textures for a frame of W x H pixels: the mask size of the coverage mask
// and the distance fields, the turbulence size, and the pass schedules that follow from them.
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

// Returns the number of jump-flood passes for a mask: log2 of the smallest power of two that is at
// least 2 and at least both mask dimensions.
int jumpFloodPassCount(int maskW, int maskH);

// Returns the number of propagation passes of one column-distance run (steps 1, 2, 4, ... below
// maskH), not counting the initial pass or the copy.
int columnPassCount(int maskH);

// Tells whether a column-distance run ends in the scratch target and needs the copy pass.
bool columnRunNeedsCopy(int maskH);

}  // namespace plumora
