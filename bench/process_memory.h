// The process's memory. On Mesa's software renderer textures and render targets live in the
// process's own heap, so an instance's share of it shows its GL texture bytes as well as its
// CPU-side data.
#pragma once

namespace bench {

// Heap bytes in use (glibc's count, mapped chunks included). Mesa's software renderer allocates
// textures there, so an instance's share of it is its texture bytes and its CPU-side data; unlike
// the resident size it does not hide what the allocator reuses from freed memory.
long heapInUseBytes();
// The process's resident set, bytes (0 where it cannot be read): what the machine gives it, freed
// memory the allocator keeps included.
long residentBytes();

}  // namespace bench
