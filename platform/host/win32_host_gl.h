// The GL 1.2+ functions the portable host code calls by name (glBindFramebuffer, ...). On Windows
// opengl32.dll exports only GL 1.1, so win32_host_gl.cpp defines these names itself and forwards
// each call to the driver's entry point from wglGetProcAddress.
#pragma once

#include <string>

namespace fx::host {

// Looks up every forwarded function in the current context's driver. Needs a current context
// (WGL answers nothing without one). False with the missing names in error.
bool loadHostGlFunctions(std::string& error);

}  // namespace fx::host
