#include "bench/plugin_host.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>

#include <bit>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace bench {

PluginHost::~PluginHost() {
  if (initialised) {
    plugin.deinitialise();
  }
}

bool PluginHost::open(const char* modulePath) {
  // No fixed time step: the module runs as under a live host, on its own clock (a step of at most
  // 0.1 s), so a title edit is built over frames as a host gets it; a fixed step would make every
  // edit exact in its own frame.
  // Mesa's on-disk shader cache would let instantiation and first frames of a later run (or a
  // later iteration) skip the compiles a host pays on a cold start; the run measures the cold
  // cost every time unless the caller set the variable.
  setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
  if (!context.create(kWidth, kHeight)) {
    errorText = "no GL context: " + context.error();
    return false;
  }
  if (!plugin.load(modulePath)) {
    errorText = "module: " + plugin.error();
    return false;
  }
  if (!plugin.initialise()) {
    errorText = "module: initialise (code 34) failed";
    return false;
  }
  initialised = true;
  if (!findParameter("Line 1", line1Index) || !findParameter("Position X", positionXIndex) ||
      !findParameter("Style", styleIndex)) {
    return false;
  }
  positionXDefaultValue = plugin.parameterDefault(positionXIndex);
  const std::uint64_t count = plugin.elementCount(styleIndex);
  const float defaultValue = plugin.parameterDefault(styleIndex);
  for (std::uint32_t e = 0; e < count; ++e) {
    const char* label = plugin.elementName(styleIndex, e);
    const float value = optionValue(styleIndex, static_cast<int>(e));
    if (std::fabs(value - defaultValue) < 0.25f) {
      defaultStyleIndex = static_cast<int>(e);
    }
    styleLabels.emplace_back(label != nullptr ? label : "?");
    styleValues.push_back(value);
  }
  if (styleLabels.size() < 2) {
    errorText = "\"Style\" lists fewer than two elements";
    return false;
  }
  return true;
}

bool PluginHost::findParameter(const char* name, std::uint32_t& index) {
  const std::uint64_t count = plugin.parameterCount();
  for (std::uint32_t i = 0; i < count; ++i) {
    const char* candidate = plugin.parameterName(i);
    if (candidate != nullptr && std::string_view(candidate) == name) {
      index = i;
      return true;
    }
  }
  errorText = std::string("no parameter named \"") + name + "\"";
  return false;
}

float PluginHost::optionValue(std::uint32_t index, int element) const {
  const std::uint64_t raw = plugin.elementValueRaw(index, static_cast<std::uint32_t>(element));
  return raw == FF_FAIL ? static_cast<float>(element)
                        : std::bit_cast<float>(static_cast<std::uint32_t>(raw));
}

std::uint64_t PluginHost::instantiate() {
  return instantiate(kWidth, kHeight);
}

std::uint64_t PluginHost::instantiate(int width, int height) {
  const FFGLViewportStruct viewport{0, 0, static_cast<std::uint32_t>(width),
                                    static_cast<std::uint32_t>(height)};
  return plugin.instantiate(viewport);
}

void PluginHost::deinstantiate(std::uint64_t instance) {
  if (instance != 0) {
    plugin.deinstantiate(instance);
  }
}

void PluginHost::frame(std::uint64_t instance) {
  glViewport(0, 0, kWidth, kHeight);
  plugin.processFrame(instance, context.framebuffer());
}

void PluginHost::frameAtHostSize(std::uint64_t instance) {
  glViewport(0, 0, context.width(), context.height());
  plugin.processFrame(instance, context.framebuffer());
}

void PluginHost::setValue(std::uint64_t instance, std::uint32_t index, float value) {
  plugin.setParameter(instance, index, value);
}

void PluginHost::setText(std::uint64_t instance, std::uint32_t index, const char* text) {
  plugin.setParameterText(instance, index, text);
}

void PluginHost::setPositionX(std::uint64_t instance, float value) {
  plugin.setParameter(instance, positionXIndex, value);
}

void PluginHost::setStyle(std::uint64_t instance, int style) {
  plugin.setParameter(instance, styleIndex, styleValues[static_cast<std::size_t>(style)]);
}

void PluginHost::setLine1(std::uint64_t instance, const char* text) {
  plugin.setParameterText(instance, line1Index, text);
}

bool PluginHost::setNumber(std::uint64_t instance, const char* name, float value) {
  std::uint32_t index = 0;
  if (!findParameter(name, index)) return false;
  plugin.setParameter(instance, index, value);
  return true;
}

const std::string& PluginHost::styleLabel(int style) const {
  return styleLabels[static_cast<std::size_t>(style)];
}

}  // namespace bench
