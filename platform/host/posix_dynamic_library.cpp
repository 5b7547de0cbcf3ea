/*
 * Loads a module with dlopen, resolves exports with dlsym and unloads it with dlclose, turning
 * each failure into a sentence from dlerror. open closes any earlier module first, so an instance
 * holds at most one handle, and symbol answers null with an error while none is open.
 */
#include <dlfcn.h>

#include "platform/host/dynamic_library.h"

namespace fx::host {

bool DynamicLibrary::open(const std::string& path) {
  close();
  errorText.clear();
  // RTLD_LOCAL keeps the module's symbols out of the process, as a real host would load it.
  handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* reason = dlerror();
    errorText =
        "cannot load plug-in module \"" + path + "\": " + (reason ? reason : "unknown error");
    return false;
  }
  return true;
}

void* DynamicLibrary::symbol(const char* name) {
  if (handle == nullptr) {
    errorText = std::string("no module loaded to look up \"") + name + "\"";
    return nullptr;
  }
  // Clearing dlerror first makes the message read after a null dlsym belong to this lookup, not to
  // an earlier call.
  dlerror();
  void* address = dlsym(handle, name);
  if (address == nullptr) {
    const char* reason = dlerror();
    errorText = std::string("module has no export \"") + name + "\"" +
                (reason ? std::string(": ") + reason : std::string());
  }
  return address;
}

void DynamicLibrary::close() {
  if (handle != nullptr) dlclose(handle);
  handle = nullptr;
}

}  // namespace fx::host
