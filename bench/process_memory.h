// The process's resident memory. On Mesa's software renderer textures and render targets live in
// the process's own memory, so the growth of an instance's footprint shows its GL texture bytes
// as well as its CPU-side data.
#pragma once

namespace bench {

// Resident set size in bytes (Linux /proc/self/statm), or -1 when it cannot be read.
long residentBytes();

}  // namespace bench
