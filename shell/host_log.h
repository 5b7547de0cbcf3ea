// The host's log sink installed by SetLogCallback. Nothing in this system writes to it; it is
// kept so a host that installs one gets the standard behaviour.
#pragma once

#include "platform/ffgl_types.h"

namespace fx {

// Stores the sink, replacing any earlier one; null clears it.
void setHostLogSink(FFGLLogCallback sink);
// The current sink, or null.
FFGLLogCallback hostLogSink();
// Passes a non-null text to the sink when one is installed; otherwise does nothing.
void logToHost(const char* text);

}  // namespace fx
