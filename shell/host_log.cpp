#include "shell/host_log.h"

namespace fx {

namespace {
// Plain process-wide variable: hosts install it from their main thread before using instances.
FFGLLogCallback sinkFunction = nullptr;
}  // namespace

void setHostLogSink(FFGLLogCallback sink) {
  sinkFunction = sink;
}

FFGLLogCallback hostLogSink() {
  return sinkFunction;
}

void logToHost(const char* text) {
  if (text != nullptr && sinkFunction != nullptr) sinkFunction(text);
}

}  // namespace fx
