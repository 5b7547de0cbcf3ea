// Whether a standard stream is an interactive terminal (progress output is drawn only there).
#pragma once

#include <cstdio>

namespace fx::host {

// True when `stream` is open on a terminal; false for files, pipes and null.
bool isTerminal(std::FILE* stream);

}  // namespace fx::host
