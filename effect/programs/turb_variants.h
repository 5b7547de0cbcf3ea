// The turbulence program built once per ink direction: the same source with INK_TURB_DIR defined,
// so a frame with ink in one direction computes only that direction's noise.
#pragma once

#include <string>

namespace plumora {

// Returns source with "#define INK_TURB_DIR dir" placed right after its first line (the version
// line), or an empty string when source is null.
std::string turbVariantSource(const char* source, int dir);

}  // namespace plumora
