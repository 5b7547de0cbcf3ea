// The resolver, the table loader and the once-per-process guard. The OS is reached only through
// the two calls of platform/gl_proc.h, which tests replace with fakes.
#include "gl/gl_loader.h"

#include <atomic>
#include <cstdint>
#include <mutex>

#include "gl/gl_api.h"
#include "platform/gl_proc.h"

namespace fx {
namespace {

constexpr GlProcSource kPlatformSource{&askDriverForGlProc, &askLibraryForGlProc};

// The first GL instantiation may come on several threads at once. The first caller loads under
// loadLock while the others wait for its outcome; the outcome is published (release) only after
// the table is filled, so a caller that sees it also sees every pointer. Only success is final: a
// pass that found the table incomplete (typically an instantiation with no context current, where
// the driver answers nothing) leaves the guard open, and the next instantiation looks again.
GlProcSource procSource = kPlatformSource;
int needsLoading = 1;  // cleared only by a pass that found all entry points
std::atomic<bool> loaded{false};
std::mutex loadLock;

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
  // Optional ones are looked up in the same pass; a null answer leaves the slot empty.
#define PLUMORA_GL_LOAD_OPTIONAL(ret, name, params) \
  name = reinterpret_cast<name##Fn>(resolveGlProc(#name));
  PLUMORA_GL_OPTIONAL_ENTRY_POINTS(PLUMORA_GL_LOAD_OPTIONAL)
#undef PLUMORA_GL_LOAD_OPTIONAL
  needsLoading = missing ? 1 : 0;
  return needsLoading;
}

bool ensureGlLoaded() {
  if (loaded.load(std::memory_order_acquire)) return true;
  const std::lock_guard<std::mutex> hold(loadLock);
  if (loaded.load(std::memory_order_relaxed)) return true;
  const bool complete = loadGlEntryPoints() == 0;
  if (complete) loaded.store(true, std::memory_order_release);
  return complete;
}

void setGlProcSourceForTesting(GlProcSource source) {
  procSource = source;
}

void resetGlLoaderForTesting() {
  procSource = kPlatformSource;
#define PLUMORA_GL_CLEAR_POINTER(ret, name, params) name = nullptr;
  PLUMORA_GL_ENTRY_POINTS(PLUMORA_GL_CLEAR_POINTER)
  PLUMORA_GL_OPTIONAL_ENTRY_POINTS(PLUMORA_GL_CLEAR_POINTER)
#undef PLUMORA_GL_CLEAR_POINTER
  needsLoading = 1;
  loaded.store(false, std::memory_order_release);
}

}  // namespace fx
