// Windows GL lookup: wglGetProcAddress of the current context, then the exports of opengl32.dll,
// loaded once per process (a failed load is remembered as null and never retried).
#include <windows.h>

#include "platform/gl_proc.h"

namespace fx {

void* askDriverForGlProc(const char* name) {
  return reinterpret_cast<void*>(wglGetProcAddress(name));
}

void* askLibraryForGlProc(const char* name) {
  // Function-local static: a thread-safe one-time initialisation. The handle is never freed.
  static const HMODULE library = LoadLibraryA("opengl32.dll");
  return library ? reinterpret_cast<void*>(GetProcAddress(library, name)) : nullptr;
}

void* currentGlContext() {
  return reinterpret_cast<void*>(wglGetCurrentContext());
}

bool glHasDesktopPixelStore() {
  return true;
}

}  // namespace fx
