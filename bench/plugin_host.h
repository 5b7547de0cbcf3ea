// PluginHost: what the benchmarks need of a VJ host. One headless GL context with a 1920 x 1080
// host framebuffer, the built module loaded and initialised, and instances made, driven and
// deleted only through plugMain. Parameters are found by their host names, as a host finds them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/headless_gl.h"
#include "host/plugin_module.h"

namespace bench {

class PluginHost {
 public:
  static constexpr int kWidth = 1920;  // px
  static constexpr int kHeight = 1080;

  PluginHost() = default;
  PluginHost(const PluginHost&) = delete;
  PluginHost& operator=(const PluginHost&) = delete;
  ~PluginHost();

  // Context, module, parameter look-up. False with a readable error().
  bool open(const char* modulePath);

  // Code 18 at the full frame size; 0 on failure.
  std::uint64_t instantiate();
  // Code 18 at width x height px (the host framebuffer must have been made that size with
  // gl().resize); 0 on failure.
  std::uint64_t instantiate(int width, int height);
  void deinstantiate(std::uint64_t instance);
  // Code 17 into the host framebuffer; the caller decides when to wait for the GPU.
  void frame(std::uint64_t instance);
  // Code 17 with the host framebuffer's current size as the viewport.
  void frameAtHostSize(std::uint64_t instance);

  void setPositionX(std::uint64_t instance, float value);
  void setStyle(std::uint64_t instance, int style);
  void setLine1(std::uint64_t instance, const char* text);
  // Sets the number parameter of that host name (not for timed steps: it looks the name up);
  // false with error() set when there is none.
  bool setNumber(std::uint64_t instance, const char* name, float value);

  float positionXDefault() const { return positionXDefaultValue; }
  int styleCount() const { return static_cast<int>(styleLabels.size()); }
  const std::string& styleLabel(int style) const;

  // Host index of the named parameter, looked up once (before timing); false with error() set.
  bool parameterIndex(const char* name, std::uint32_t& index) { return findParameter(name, index); }
  // The value code 8 sends for element `element` of an option parameter (code 36's answer, or the
  // element number when the module answers failure).
  float optionValue(std::uint32_t index, int element) const;
  void setValue(std::uint64_t instance, std::uint32_t index, float value);
  void setText(std::uint64_t instance, std::uint32_t index, const char* text);
  int defaultStyle() const { return defaultStyleIndex; }

  fx::host::HeadlessGl& gl() { return context; }
  fx::host::PluginModule& module() { return plugin; }
  const std::string& error() const { return errorText; }

 private:
  // Host index of the named parameter, or false with error() set.
  bool findParameter(const char* name, std::uint32_t& index);

  fx::host::HeadlessGl context;
  fx::host::PluginModule plugin;
  bool initialised = false;
  std::uint32_t line1Index = 0;
  std::uint32_t positionXIndex = 0;
  std::uint32_t styleIndex = 0;
  float positionXDefaultValue = 0.5f;
  std::vector<std::string> styleLabels;
  std::vector<float> styleValues;  // what code 36 answers per element, sent with code 8
  int defaultStyleIndex = 0;
  std::string errorText;
};

}  // namespace bench
