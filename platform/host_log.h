// The host's log sink installed by SetLogCallback, and the one way failures are reported: to the
// process's standard error stream and to the host's log, once per cause. A GUI host shows no
// standard error, so without its log a failed start would be silent.
//
// The sink is process-wide and may be installed or read from any thread (instances may live on
// different host threads); it is called outside every lock.
#pragma once

#include "platform/ffgl_types.h"

// Opens every line the plug-in writes to standard error or the host's log, so a performer can
// find ours among the host's and other plug-ins' lines. A macro: format strings are joined to it
// at compile time.
#define FX_LOG_PREFIX "[REZOV] "

namespace fx {

// Stores the sink, replacing any earlier one; null clears it.
void setHostLogSink(FFGLLogCallback sink);
// The current sink, or null.
FFGLLogCallback hostLogSink();
// Passes a non-null text to the sink when one is installed; otherwise does nothing.
void logToHost(const char* text);

// Passes a non-null text to the sink unless the same text went to it before in this process; a
// failure that repeats on every frame or every instantiation reaches the host's log once. Allocates
// nothing, so it may run on the frame path. After 64 different texts the host hears one last
// line saying that further failures go to standard error only (a flood guard, never reached by
// the plug-in's own handful of failure causes).
void logToHostOnce(const char* text);

// Writes a failure to standard error (newline added) and sends it to the host's log, both once per
// text in this process (past the flood guard: standard error only, every time).
void reportFailure(const char* text);

// Forgets which texts were sent and clears the sink (tests only).
void resetHostLogForTesting();

}  // namespace fx
