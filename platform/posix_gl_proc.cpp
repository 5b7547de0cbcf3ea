// Linux GL lookup. The driver is asked through EGL when the process has libEGL loaded (the host
// made an EGL context), else through GLX; neither library is loaded here just to ask. The
// fallback is the exports of GLVND's libOpenGL (or the legacy libGL), opened once per process.
#include <dlfcn.h>

#include <atomic>
#include <tuple>

#include "platform/gl_proc.h"

namespace fx {
namespace {

using GetProcFn = void* (*)(const char*);

// Returns the named symbol of the first of `libraries` that is already loaded, or null when none
// of them is loaded or has it.
void* loadedSymbol(const char* const* libraries, const char* symbolName) {
  for (const char* const* library = libraries; *library; ++library) {
    // RTLD_NOLOAD only answers a library that is already mapped; the reference it adds is kept so
    // the returned function stays valid.
    void* handle = dlopen(*library, RTLD_LAZY | RTLD_NOLOAD);
    if (!handle) continue;
    if (void* symbol = dlsym(handle, symbolName)) return symbol;
    dlclose(handle);
  }
  return nullptr;
}

// Returns getter from an already loaded library, or null when none of the libraries is loaded.
GetProcFn loadedGetter(const char* const* libraries, const char* getter) {
  return reinterpret_cast<GetProcFn>(loadedSymbol(libraries, getter));
}

}  // namespace

void* askDriverForGlProc(const char* name) {
  static const char* const kEgl[] = {"libEGL.so.1", "libEGL.so", nullptr};
  static const char* const kGlx[] = {"libGLX.so.0", "libGL.so.1", nullptr};
  // The getter found is kept; while neither library is loaded every call looks again.
  static std::atomic<GetProcFn> getter{nullptr};
  GetProcFn ask = getter.load(std::memory_order_acquire);
  if (!ask) {
    ask = loadedGetter(kEgl, "eglGetProcAddress");
    if (!ask) ask = loadedGetter(kGlx, "glXGetProcAddressARB");
    if (ask) getter.store(ask, std::memory_order_release);
  }
  return ask ? ask(name) : nullptr;
}

void* askLibraryForGlProc(const char* name) {
  // Opened once; a failed open is remembered as null and never retried.
  static void* const library = [] {
    void* handle = dlopen("libOpenGL.so.0", RTLD_LAZY | RTLD_LOCAL);
    if (!handle) handle = dlopen("libGL.so.1", RTLD_LAZY | RTLD_LOCAL);
    return handle;
  }();
  return library ? dlsym(library, name) : nullptr;
}

void* currentGlContext() {
  using CurrentFn = void* (*)();
  static const char* const kEgl[] = {"libEGL.so.1", "libEGL.so", nullptr};
  static const char* const kGlx[] = {"libGLX.so.0", "libGL.so.1", nullptr};
  // Kept once found; while a library is not loaded every call looks again.
  static std::atomic<CurrentFn> egl{nullptr};
  static std::atomic<CurrentFn> glx{nullptr};
  for (auto [slot, libraries, getter] : {std::tuple{&egl, kEgl, "eglGetCurrentContext"},
                                         std::tuple{&glx, kGlx, "glXGetCurrentContext"}}) {
    CurrentFn ask = slot->load(std::memory_order_acquire);
    if (!ask) {
      ask = reinterpret_cast<CurrentFn>(loadedSymbol(libraries, getter));
      if (ask) slot->store(ask, std::memory_order_release);
    }
    if (void* context = ask ? ask() : nullptr) return context;
  }
  return nullptr;
}

bool glHasDesktopPixelStore() {
  return true;
}

}  // namespace fx
