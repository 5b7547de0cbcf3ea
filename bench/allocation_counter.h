// Heap allocations counted process-wide while counting is on. The bench executables replace the
// global operator new and export it, so the dlopen'ed module's allocations are counted as well.
#pragma once

namespace bench {

void startCountingAllocations();
// Stops counting and answers the number of allocations since the matching start.
long stopCountingAllocations();

}  // namespace bench
