// The host boundary: the dispatcher behind the exported plugMain and SetLogCallback.
#pragma once

#include <cstdint>

#include "platform/ffgl_types.h"

namespace fx {

// Answers one FFGL 2.1 function code. `input` is a number (only its low 32 bits count), an f32 in
// the low 32 bits, or an address, as the code requires; `instance` is an id returned by code 18
// or 0. Never throws; failures answer FF_FAIL (or null where the answer is an address).
std::uint64_t plugMain(std::uint32_t code, std::uint64_t input, std::uint64_t instance);

// Installs the host's log sink (null clears it).
void setLogCallback(FFGLLogCallback sink);

}  // namespace fx
