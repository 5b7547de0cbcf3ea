// The bytes the textures alive in the current GL context hold, read from GL itself: what an
// instance adds there is its texture memory on any driver, where the heap figure only shows it on
// a software renderer (and mixes in the driver's compiled code).
#pragma once

namespace bench {

// Sums width x height x layers x bytes per texel over every level of every 2D and 2D-array
// texture name alive in the current context. Leaves the bindings of the active unit as it found
// them (the names are probed on it); clears the errors pending (the probes read them).
long long liveTextureBytes();

}  // namespace bench
