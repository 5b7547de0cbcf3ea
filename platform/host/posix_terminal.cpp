// isTerminal on POSIX: isatty on the stream's descriptor.
#include <unistd.h>

#include "platform/host/terminal.h"

namespace fx::host {

bool isTerminal(std::FILE* stream) {
  return stream != nullptr && ::isatty(::fileno(stream)) == 1;
}

}  // namespace fx::host
