// PluginModule: a plug-in module loaded by path and driven only through its two exports, exactly
// as a host drives it. Typed wrappers per function code; it knows nothing of the plug-in's
// insides. Instance ids are plain 64-bit numbers, 0 meaning none.
#pragma once

#include <cstdint>
#include <string>

#include "platform/ffgl_types.h"
#include "platform/host/dynamic_library.h"

namespace fx::host {

class PluginModule {
 public:
  using PlugMainFn = std::uint64_t (*)(std::uint32_t code, std::uint64_t input,
                                       std::uint64_t instance);
  using SetLogCallbackFn = void (*)(FFGLLogCallback);

  PluginModule() = default;
  PluginModule(const PluginModule&) = delete;
  PluginModule& operator=(const PluginModule&) = delete;
  ~PluginModule() { unload(); }

  // Loads the module and resolves plugMain and SetLogCallback; false with a readable error().
  bool load(const std::string& path);
  // Unloads the module (the caller has deinstantiated and deinitialised first). Safe twice.
  void unload();
  bool loaded() const { return plugMainFn != nullptr; }
  const std::string& error() const { return errorText; }

  // --- raw access ------------------------------------------------------------------------------
  std::uint64_t call(std::uint32_t code, std::uint64_t input = 0, std::uint64_t instance = 0) const;
  // Address of a record as plugMain's input value.
  static std::uint64_t addressOf(const void* p) { return reinterpret_cast<std::uint64_t>(p); }
  void setLogCallback(FFGLLogCallback sink) const;

  // --- process-wide codes ------------------------------------------------------------------------
  const PluginInfoStruct* info() const;                  // code 0; null on failure
  const PluginExtendedInfoStruct* extendedInfo() const;  // code 13; null on failure
  bool initialise() const;                               // code 34
  bool deinitialise() const;                             // code 2
  std::uint64_t capability(std::uint32_t cap) const;     // code 10, raw answer

  // --- parameter queries (instance 0: answered by the module's query instance) -------------------
  std::uint64_t parameterCount() const;                          // code 4, raw answer
  const char* parameterName(std::uint32_t index) const;          // code 5; null if unknown
  std::uint64_t parameterDefaultRaw(std::uint32_t index) const;  // code 6, raw answer
  float parameterDefault(std::uint32_t index) const;             // code 6 as an f32
  const char* parameterDefaultText(std::uint32_t index) const;   // code 6 as a text address
  std::uint64_t parameterType(std::uint32_t index) const;        // code 15, raw answer
  std::uint64_t parameterUsage(std::uint32_t index) const;       // code 32, raw answer
  std::uint64_t parameterVisibility(std::uint32_t index, std::uint64_t instance = 0) const;  // 45
  // Code 41: false when the call fails.
  bool parameterRange(std::uint32_t index, float& min, float& max) const;
  // Code 50 into a 256-byte buffer; false when the call fails.
  bool parameterGroup(std::uint32_t index, std::string& group) const;
  // Code 51 into a 256-byte buffer; false when the call fails.
  bool parameterDisplayName(std::uint64_t instance, std::uint32_t index, std::string& name) const;
  std::uint64_t elementCount(std::uint32_t index, std::uint64_t instance = 0) const;  // code 31
  const char* elementName(std::uint32_t index, std::uint32_t element,
                          std::uint64_t instance = 0) const;  // code 35; null out of range
  std::uint64_t elementValueRaw(std::uint32_t index, std::uint32_t element,
                                std::uint64_t instance = 0) const;  // code 36, raw answer
  bool setElementValue(std::uint64_t instance, std::uint32_t index, std::uint32_t element,
                       float value) const;  // code 37

  // --- instances ---------------------------------------------------------------------------------
  // Code 18 with the host's viewport: the new instance id, or 0 on failure.
  std::uint64_t instantiate(const FFGLViewportStruct& viewport) const;
  bool deinstantiate(std::uint64_t instance) const;                                   // code 19
  bool setParameter(std::uint64_t instance, std::uint32_t index, float value) const;  // code 8
  bool setParameterText(std::uint64_t instance, std::uint32_t index,
                        const char* text) const;                                      // code 8
  float getParameter(std::uint64_t instance, std::uint32_t index) const;              // code 9
  const char* getParameterText(std::uint64_t instance, std::uint32_t index) const;    // code 9
  const char* parameterDisplay(std::uint64_t instance, std::uint32_t index) const;    // code 7
  bool setBeat(std::uint64_t instance, float bpm, float barPhase) const;              // code 38
  bool setTime(std::uint64_t instance, double seconds) const;                         // code 20
  bool processFrame(std::uint64_t instance, const ProcessOpenGLStruct& frame) const;  // code 17
  // Code 17 for a source: no inputs, the picture goes into `hostFramebuffer`.
  bool processFrame(std::uint64_t instance, std::uint32_t hostFramebuffer) const;
  bool resize(std::uint64_t instance, const FFGLViewportStruct& viewport) const;          // code 23
  bool connect(std::uint64_t instance) const;                                             // code 21
  bool disconnect(std::uint64_t instance) const;                                          // code 22
  bool setHostInfo(std::uint64_t instance, const char* name, const char* version) const;  // 39
  bool setSampleRate(std::uint64_t instance, std::uint32_t rate) const;                   // code 40

 private:
  DynamicLibrary library;
  PlugMainFn plugMainFn = nullptr;
  SetLogCallbackFn setLogCallbackFn = nullptr;
  std::string errorText;
};

}  // namespace fx::host
