// The module's only two exports.
#include <cstdint>

#include "platform/plugin_export.h"
#include "shell/ffgl/plug_main.h"

// Passes each host call straight to fx::plugMain, whose catch-all keeps exceptions from crossing
// this C boundary.
PLUMORA_EXPORT std::uint64_t plugMain(std::uint32_t code, std::uint64_t input,
                                      std::uint64_t instance) {
  return fx::plugMain(code, input, instance);
}

// Null clears the sink.
PLUMORA_EXPORT void SetLogCallback(FFGLLogCallback logFunction) {
  fx::setLogCallback(logFunction);
}
