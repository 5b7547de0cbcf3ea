// fx::EmbeddedInstance: one instance of this library's effect held by an embedder that is not a
// plug-in host (the web studio). It is made the way plugMain makes a drawing instance (the effect
// factory, every parameter at the default its record reports, the GL entry points, glInit), driven
// by parameter name or index, and draws one frame at a time into the embedder's framebuffer.
// plugMain's instantiation shares the two start-up steps below, so both agree on defaults and on
// what a failed start leaves behind.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "shell/framework/fx_plugin.h"

namespace fx {

// Why an instance did not start.
enum class StartResult : int {
  kStarted = 0,
  kNoInstance = 1,          // the effect factory failed (out of memory)
  kRefusedDefault = 2,      // a parameter refused the default its own record reports
  kMissingEntryPoints = 3,  // a GL entry point the effect lists could not be resolved
  kNoGpuResources = 4,      // a program, target or vertex array could not be made
};

// Puts every parameter of `instance` at the default `records` reports (the same effect's table:
// the instance itself, or plugMain's query instance). False at the first refusal.
bool applyDefaultParameters(CFFGLPlugin& instance, const CFFGLPluginManager& records);

// Loads the GL entry points, then makes the instance's GPU resources for a host viewport; a failed
// glInit is released again, so the instance holds no GL object unless this answers kStarted.
// Needs the instance's context current.
StartResult startInstanceGl(CFFGLPlugin& instance, const FFGLViewportStruct& viewport);

class EmbeddedInstance {
 public:
  EmbeddedInstance() = default;
  EmbeddedInstance(const EmbeddedInstance&) = delete;
  EmbeddedInstance& operator=(const EmbeddedInstance&) = delete;
  // Deletes the instance without GL work: call release() first, with the context current.
  ~EmbeddedInstance() = default;

  // Makes the instance with every parameter at its default, or at the values and texts of `like`
  // (an instance of the same effect) when given, then starts it for `viewport`. Whatever was held
  // before is released first. On failure nothing is held. Needs the context current.
  StartResult create(const FFGLViewportStruct& viewport, const FxPlugin* like = nullptr);
  // Releases the GL objects and deletes the instance; safe when nothing is held. Needs the
  // context current.
  void release();

  // After the context lost every object and came back (a browser's context loss and restore):
  // drops the instance's GL objects and makes them again for the same viewport, keeping every
  // value and the clock. Needs the restored context current.
  StartResult restartGl();

  bool running() const { return effect != nullptr && effect->glReady; }
  FxPlugin* plugin() { return effect.get(); }
  const FxPlugin* plugin() const { return effect.get(); }

  // The index of the parameter named `name` (exact match), or -1.
  int parameterIndex(std::string_view name) const;
  // Sets a number (an option: its label position) or a text; false for an unknown parameter or a
  // refused value.
  bool setNumber(int index, float value);
  bool setNumber(std::string_view name, float value);
  bool setText(int index, const char* utf8);
  bool setText(std::string_view name, const char* utf8);

  // Draws one frame of width x height into `framebuffer` as a host does: the framebuffer bound,
  // the viewport set and cleared to transparent, then processFrame (after a resize when the size
  // changed). The clock reads the instance's time source. False when nothing was drawn.
  bool drawFrame(int width, int height, std::uint32_t framebuffer);

 private:
  std::unique_ptr<FxPlugin> effect;
};

}  // namespace fx
