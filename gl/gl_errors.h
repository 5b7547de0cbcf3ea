// The host's pending GL errors around a call that must read the error flag itself (texture
// creation reports its failure only through glGetError). Reading the flag clears it, so a host
// that checks its own errors after our call would lose them: they are taken first and raised again
// afterwards.
#pragma once

#include "gl/gl_api.h"

namespace fx {

// The distinct error codes that were pending, in the order glGetError answered them.
struct PendingGlErrors {
  static constexpr int kMaxKept = 8;
  GLenum codes[kMaxKept] = {};
  int count = 0;
};

// Reads every pending error (bounded: a lost context may answer for ever) and clears them.
PendingGlErrors takePendingGlErrors();

// Drains whatever the caller's own calls raised, then raises each taken code again with a call that
// fails on purpose and changes no state. GL_OUT_OF_MEMORY and codes a core context does not define
// cannot be raised on purpose and are dropped.
void restorePendingGlErrors(const PendingGlErrors& pending);

}  // namespace fx
