#include "shell/host_log.h"

#include <atomic>

namespace fx {

namespace {
// Atomic: a host may swap the sink on one thread while instances log on others.
std::atomic<FFGLLogCallback> sinkFunction{nullptr};
}  // namespace

void setHostLogSink(FFGLLogCallback sink) {
  sinkFunction.store(sink, std::memory_order_release);
}

FFGLLogCallback hostLogSink() {
  return sinkFunction.load(std::memory_order_acquire);
}

void logToHost(const char* text) {
  const FFGLLogCallback sink = sinkFunction.load(std::memory_order_acquire);
  if (text != nullptr && sink != nullptr) sink(text);
}

}  // namespace fx
