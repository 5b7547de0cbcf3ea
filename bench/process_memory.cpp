#include "bench/process_memory.h"

#include <unistd.h>

#include <cstdio>

namespace bench {

long residentBytes() {
  std::FILE* statm = std::fopen("/proc/self/statm", "r");
  if (statm == nullptr) {
    return -1;
  }
  long totalPages = 0;
  long residentPages = 0;
  const int read = std::fscanf(statm, "%ld %ld", &totalPages, &residentPages);
  std::fclose(statm);
  if (read != 2) {
    return -1;
  }
  return residentPages * sysconf(_SC_PAGESIZE);
}

}  // namespace bench
