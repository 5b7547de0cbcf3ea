// A loaded shared library (the plug-in module under test): open by path, look up symbols, close.
#pragma once

#include <string>

namespace fx::host {

class DynamicLibrary {
 public:
  DynamicLibrary() = default;
  DynamicLibrary(const DynamicLibrary&) = delete;
  DynamicLibrary& operator=(const DynamicLibrary&) = delete;
  ~DynamicLibrary() { close(); }

  // Loads the library at `path` (closing any earlier one); false with a readable error() when the
  // file is missing or not a loadable library.
  bool open(const std::string& path);
  // Address of an exported symbol, or null (error() says why).
  void* symbol(const char* name);
  // Unloads the library. Safe twice.
  void close();

  bool isOpen() const { return handle != nullptr; }
  const std::string& error() const { return errorText; }

 private:
  void* handle = nullptr;  // null when nothing is loaded
  std::string errorText;
};

}  // namespace fx::host
