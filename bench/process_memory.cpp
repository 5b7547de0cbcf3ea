#include "bench/process_memory.h"

#include <malloc.h>

namespace bench {

long heapInUseBytes() {
  const struct mallinfo2 info = mallinfo2();
  return static_cast<long>(info.uordblks + info.hblkhd);
}

}  // namespace bench
