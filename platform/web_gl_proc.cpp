// Web GL lookup (Emscripten, WebGL2). The browser's WebGL2 context answers every entry point it
// has through Emscripten's table. The plug-in's list also names desktop-only calls; those answer
// stand-ins here, so the loader finds a complete table and the shared code runs unchanged.
#include <emscripten/html5_webgl.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/gl_proc.h"

namespace fx {
namespace {

// Desktop GL binds a fragment output to a colour number by name. The GLSL ES 3.00 programs have
// exactly one output, which takes location 0 without any binding, so there is nothing to do.
void bindFragDataLocationStandIn(unsigned int /*program*/, unsigned int /*color*/,
                                 const char* /*name*/) {}

// WebGL2 has no buffer mapping. The effect uploads with glBufferData / glBufferSubData; a caller
// that tries to map gets the answer of a failed map (null) and of a failed unmap (GL_FALSE).
void* mapBufferRangeStandIn(unsigned int /*target*/, std::ptrdiff_t /*offset*/,
                            std::ptrdiff_t /*length*/, unsigned int /*access*/) {
  return nullptr;
}

unsigned char unmapBufferStandIn(unsigned int /*target*/) {
  return 0;
}

struct StandIn {
  const char* name;
  void* address;
};

const StandIn kStandIns[] = {
    {"glBindFragDataLocation", reinterpret_cast<void*>(&bindFragDataLocationStandIn)},
    {"glMapBufferRange", reinterpret_cast<void*>(&mapBufferRangeStandIn)},
    {"glUnmapBuffer", reinterpret_cast<void*>(&unmapBufferStandIn)},
};

}  // namespace

void* askDriverForGlProc(const char* name) {
  return emscripten_webgl_get_proc_address(name);
}

void* askLibraryForGlProc(const char* name) {
  for (const StandIn& standIn : kStandIns) {
    if (std::strcmp(standIn.name, name) == 0) return standIn.address;
  }
  return nullptr;
}

void* currentGlContext() {
  return reinterpret_cast<void*>(
      static_cast<std::uintptr_t>(emscripten_webgl_get_current_context()));
}

bool glHasDesktopPixelStore() {
  return false;
}

}  // namespace fx
