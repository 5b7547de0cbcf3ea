// DynamicLibrary on Windows: LoadLibrary / GetProcAddress / FreeLibrary.
#include <windows.h>

#include "platform/host/dynamic_library.h"

namespace fx::host {
namespace {

// Returns the system's sentence for an error code, without the trailing line break.
std::string systemMessage(DWORD code) {
  // FORMAT_MESSAGE_ALLOCATE_BUFFER makes the call allocate the text itself, so the address of the
  // pointer is passed cast to char*, and the buffer is freed with LocalFree.
  char* text = nullptr;
  const DWORD length = FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<char*>(&text), 0, nullptr);
  // When the system has no message, length is zero and the result is only the code, as " (error
  // N)".
  std::string message = length && text ? std::string(text, length) : std::string();
  if (text) LocalFree(text);
  // System messages end in a line break; stripping it keeps the text inside one-line errors.
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r')) {
    message.pop_back();
  }
  return message + " (error " + std::to_string(code) + ")";
}

}  // namespace

bool DynamicLibrary::open(const std::string& path) {
  close();
  errorText.clear();
  HMODULE module = LoadLibraryA(path.c_str());
  if (module == nullptr) {
    // GetLastError is read straight after the failing call, before another call can overwrite it.
    errorText = "cannot load plug-in module \"" + path + "\": " + systemMessage(GetLastError());
    return false;
  }
  handle = reinterpret_cast<void*>(module);
  return true;
}

void* DynamicLibrary::symbol(const char* name) {
  if (handle == nullptr) {
    errorText = std::string("no module loaded to look up \"") + name + "\"";
    return nullptr;
  }
  FARPROC address = GetProcAddress(static_cast<HMODULE>(handle), name);
  if (address == nullptr) {
    errorText =
        std::string("module has no export \"") + name + "\": " + systemMessage(GetLastError());
    return nullptr;
  }
  return reinterpret_cast<void*>(address);
}

void DynamicLibrary::close() {
  // Each open pairs one LoadLibraryA with this one FreeLibrary, and the handle is cleared so a
  // second close does nothing.
  if (handle != nullptr) FreeLibrary(static_cast<HMODULE>(handle));
  handle = nullptr;
}

}  // namespace fx::host
