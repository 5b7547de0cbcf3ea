// The resolver, the table loader and the once-per-process guard. The OS is reached only through
// the two calls of platform/gl_proc.h, which tests replace with fakes.
#include "gl/gl_loader.h"

#include <cstdint>

#include "gl/gl_api.h"
#include "platform/gl_proc.h"

namespace fx {
namespace {

constexpr GlProcSource kPlatformSource{&askDriverForGlProc, &askLibraryForGlProc};

// Plain process-wide state without a lock: the loader runs on the host's GL thread at the first
// GL instantiation (the library handle's one-time fetch is guarded by the platform file).
GlProcSource procSource = kPlatformSource;
int needsLoading = 1;  // cleared only by a pass that found all entry points
bool loadAttempted = false;
bool loadSucceeded = false;

// Tells whether a driver answer is one of the values some drivers return for "not found".
bool isSentinel(const void* address) {
  const auto value = reinterpret_cast<std::uintptr_t>(address);
  return value <= 3 || value == ~std::uintptr_t{0};
}

}  // namespace

void* resolveGlProc(const char* name) {
  void* address = procSource.askDriver ? procSource.askDriver(name) : nullptr;
  if (!isSentinel(address)) return address;
  return procSource.askLibrary ? procSource.askLibrary(name) : nullptr;
}

int loadGlEntryPoints() {
  if (needsLoading == 0) return 0;
  bool missing = false;
#define PLUMORA_GL_LOAD_POINTER(ret, name, params)         \
  name = reinterpret_cast<name##Fn>(resolveGlProc(#name)); \
  missing = missing || name == nullptr;
  PLUMORA_GL_ENTRY_POINTS(PLUMORA_GL_LOAD_POINTER)
#undef PLUMORA_GL_LOAD_POINTER
  needsLoading = missing ? 1 : 0;
  return needsLoading;
}

bool ensureGlLoaded() {
  if (!loadAttempted) {
    loadAttempted = true;
    loadSucceeded = loadGlEntryPoints() == 0;
  }
  return loadSucceeded;
}

void setGlProcSourceForTesting(GlProcSource source) {
  procSource = source;
}

void resetGlLoaderForTesting() {
  procSource = kPlatformSource;
#define PLUMORA_GL_CLEAR_POINTER(ret, name, params) name = nullptr;
  PLUMORA_GL_ENTRY_POINTS(PLUMORA_GL_CLEAR_POINTER)
#undef PLUMORA_GL_CLEAR_POINTER
  needsLoading = 1;
  loadAttempted = false;
  loadSucceeded = false;
}

}  // namespace fx
