/*
 * Holds the fixed list of frame cases and draws one of them in a fresh plug-in instance. The
 * instance is created at the frame size after a default host state is applied. Each case parameter
 * is found by name and set, the host framebuffer is filled with a colour, and kFrameCount frames
 * are drawn. The pixels are then read back and the instance is deinstantiated. Only the first
 * problem goes into error, so later failures never hide the first cause.
 */
#include "frame_cases.h"

#include "host/headless_gl.h"
#include "host/host_state.h"
#include "host/plugin_module.h"

namespace plumora::test {

const std::vector<FrameCase>& frameCases() {
  static const std::vector<FrameCase> cases = {
      {"mono_splash", {{"Grain", 0}, {"Style", 0}}},
      {"acid_duo", {{"Grain", 0}, {"Style", 2}}},
      {"paper_ink", {{"Style", 6}}},
      {"mirror", {{"Grain", 0}, {"Style", 0}, {"Mirror Copy", 1}}},
      {"up_and_down", {{"Grain", 0}, {"Style", 3}, {"Direction", 2}, {"Position Y", 0.45f}}},
      {"transparent", {{"Grain", 0}, {"Style", 5}, {"Background", 1}}},
  };
  return cases;
}

bool renderFrameCase(fx::host::PluginModule& module, fx::host::HeadlessGl& gl, const FrameCase& c,
                     std::vector<std::uint8_t>& rgba, std::string& error) {
  rgba.clear();
  fx::host::HostState host;
  host.framebuffer = gl.framebuffer();
  host.viewport[2] = kFrameWidth;
  host.viewport[3] = kFrameHeight;
  // Notes the first host-state difference after the named call.
  const auto stateClean = [&](const std::string& after) {
    const std::string differences = fx::host::describeHostState(host);
    if (!differences.empty() && error.empty()) error = "after " + after + ": " + differences;
    return differences.empty();
  };
  error.clear();
  fx::host::applyHostState(host);
  const FFGLViewportStruct viewport{0, 0, kFrameWidth, kFrameHeight};
  const std::uint64_t instance = module.instantiate(viewport);
  // When instantiation fails there is nothing to draw or deinstantiate, so the function returns at
  // once and rgba stays empty.
  if (instance == 0) {
    error = "instantiate failed";
    return false;
  }
  stateClean("instantiate");
  // Each name is looked up linearly. An unknown name or a refused value is recorded, but drawing
  // still goes on so the state checks still run.
  for (const auto& [name, value] : c.params) {
    std::uint32_t index = 0;
    const std::uint64_t count = module.parameterCount();
    for (; index < count; ++index) {
      const char* listed = module.parameterName(index);
      if (listed && std::string(listed) == name) break;
    }
    if (index == count || !module.setParameter(instance, index, value)) {
      if (error.empty()) error = std::string("cannot set parameter ") + name;
    }
  }
  gl.clearHost(0.3f, 0.6f, 0.9f, 1.0f);  // a host picture the frame must replace entirely
  for (int i = 0; i < kFrameCount; ++i) {
    if (!module.processFrame(instance, gl.framebuffer()) && error.empty()) {
      error = "frame " + std::to_string(i) + " failed";
    }
    stateClean("frame " + std::to_string(i));
  }
  if (!gl.readPixels(rgba, true) && error.empty()) error = "read-back failed";
  // Deinstantiation and its state check run even after earlier errors, so the instance is always
  // released.
  module.deinstantiate(instance);
  stateClean("deinstantiate");
  return error.empty();
}

}  // namespace plumora::test
