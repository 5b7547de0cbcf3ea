// The lines an instantiation leaves in the host's log: which GL an instance started on, or why it
// could not start.
#pragma once

#include <cstddef>

namespace fx {

// Writes "GL <version>, renderer <renderer>" of the current context into out (cut to size);
// "unknown" stands in for what the context does not answer (no context current).
void describeCurrentGl(char* out, std::size_t size);

// Sends "[REZOV] instance started on GL ..." to the host's log: one line per started instance.
void reportInstanceStarted();

// Reports "[REZOV] instance could not start on GL ...: <reason>" to standard error and the
// host's log, once per text: a host that retries a failing instantiation hears it once.
void reportInstanceFailed(const char* reason);

}  // namespace fx
