/*
 * Reads the heap figure from glibc's mallinfo2 and the resident size from the kernel's statm file.
 */
#include "bench/process_memory.h"

#include <malloc.h>
#include <unistd.h>

#include <cstdio>

namespace bench {

long heapInUseBytes() {
  const struct mallinfo2 info = mallinfo2();
  return static_cast<long>(info.uordblks + info.hblkhd);
}

long residentBytes() {
  std::FILE* statm = std::fopen("/proc/self/statm", "r");
  if (statm == nullptr) return 0;
  long sizePages = 0;
  long residentPages = 0;
  const int read = std::fscanf(statm, "%ld %ld", &sizePages, &residentPages);
  std::fclose(statm);
  // The second statm field counts resident pages; unless both fields parse, the result is 0.
  return read == 2 ? residentPages * sysconf(_SC_PAGESIZE) : 0;
}

}  // namespace bench
