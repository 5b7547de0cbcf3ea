// fx::FxPlugin: the framework class every effect derives from and the object behind every
// instance id. It owns the parameter registry, the frame clock and beat state and the GL state
// tracker, and drives the effect's three hooks.
//
//   fx_plugin_params.cpp  registry: add*, finishParameters, set/get, display texts, consumeEvent
//   fx_plugin_frame.cpp   processFrame, setTime, setBeatInfo
//   fx_plugin_gl.cpp      glInit, glRelease
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

#include "gl/gl_state.h"
#include "platform/ffgl_plugin.h"
#include "shell/framework/frame_clock.h"
#include "shell/framework/frame_context.h"

namespace fx {

// The framework's kind of a parameter. A value outside 0..4 behaves like a colour channel.
enum class ParamKind : std::int32_t {
  Float = 0,       // number between min and max, own units; host type 10
  Option = 1,      // label position 0..count-1, not rounded; host type 11
  Toggle = 2,      // 0 or 1; host type 0
  Event = 3,       // 0 or 1, rising edges counted; host type 1
  Text = 4,        // at most 4096 bytes; host type 100
  ColorRed = 5,    // 0..1; host type 2
  ColorGreen = 6,  // 0..1; host type 3
  ColorBlue = 7,   // 0..1; host type 4
};

struct ParamDef {
  ParamKind kind = ParamKind::Float;
  std::string name;
  float min = 0.0f;                 // Float only; 0 otherwise
  float max = 1.0f;                 // Float: upper bound; Option: label count - 1; 1 otherwise
  std::vector<std::string> labels;  // Option only
};

// What an effect tells the framework about itself.
struct PluginDescriptor {
  const char* displayName = "";
  const char* shortId = "";
  const char* version = "";
  // FF_SOURCE: no input picture; anything else (FF_EFFECT) takes one input.
  std::uint32_t pluginType = FF_SOURCE;
  // The effect's texture that is made at the frame's size, named for the log ("the paper
  // texture"): a viewport wider or taller than the driver's largest texture is refused. Null when
  // the effect makes none.
  const char* frameSizedTexture = nullptr;
};

// Longest text a Text parameter keeps, bytes; longer texts are cut.
inline constexpr std::size_t kMaxTextBytes = 4096;

class FxPlugin : public CFFGLPlugin {
 public:
  explicit FxPlugin(const PluginDescriptor& descriptor);
  ~FxPlugin() override;

  // --- kit operations overridden -----------------------------------------------------------------
  std::uint32_t glInit(const FFGLViewportStruct& viewport) override;
  std::uint32_t glRelease() override;
  const char* getParameterDisplay(std::uint32_t index) override;
  std::uint32_t setFloatParameter(std::uint32_t index, float value) override;
  std::uint32_t setTextParameter(std::uint32_t index, const char* text) override;
  float getFloatParameter(std::uint32_t index) override;
  const char* getTextParameter(std::uint32_t index) override;
  std::uint32_t processFrame(const ProcessOpenGLStruct* input) override;
  std::uint32_t setTime(double seconds) override;
  void setBeatInfo(float bpm, float barPhase) override;
  // Stores the viewport; FF_FAIL (with a log line) when frames at that size cannot be drawn.
  std::uint32_t resize(const FFGLViewportStruct& newViewport) override;

  // --- the effect's hooks ------------------------------------------------------------------------
  // Makes every GL object the effect needs; false on any failure.
  virtual bool createGpuResources() = 0;
  // Deletes them; accepts a partial or failed creation.
  virtual void releaseGpuResources() = 0;
  // Draws one frame into the host framebuffer recorded in glState; false when it could not be
  // drawn (the host's picture then stays as it was), which the host hears as a failed frame.
  virtual bool renderFrame(const FrameContext& frame) = 0;

  // True when the GL context glInit ran in is the current one (or the platform cannot tell which
  // is current). GL is touched only then: another context's names are not ours to delete.
  bool glContextCurrent() const;

  // --- effect-facing reads -----------------------------------------------------------------------
  // True once after one or more rising edges of an Event parameter; false for other indices.
  bool consumeEvent(int index);
  int paramCount() const { return static_cast<int>(paramDefs.size()); }
  const ParamDef& paramDef(int index) const { return paramDefs[static_cast<std::size_t>(index)]; }
  float paramValue(int index) const { return paramValues[static_cast<std::size_t>(index)]; }
  const std::string& paramText(int index) const {
    return paramTexts[static_cast<std::size_t>(index)];
  }
  std::uint64_t paramTextRevision(int index) const {
    return textRevisions[static_cast<std::size_t>(index)];
  }
  // Every current number value, by parameter index.
  std::span<const float> paramValueSpan() const { return paramValues; }
  int eventCount(int index) const { return eventCounts[static_cast<std::size_t>(index)]; }
  const PluginDescriptor& pluginDescriptor() const { return descriptor; }

  // Replaces the clock's source of "now" (tests, and an embedder's own clock).
  void setTimeSource(TimeSource source) { timeSource = source; }
  // Lets one frame's step be as long as `seconds` (FrameClock::setLargestStep): for an embedder's
  // preview that keeps real time while it draws few frames a second. Hosts keep the default.
  void setLargestTimeStep(double seconds) { clock.setLargestStep(seconds); }

 protected:
  // Registration, in the order the host lists the parameters; each returns the new index. A null
  // group means no group.
  int addFloat(const char* name, float defaultValue, float min, float max, const char* group);
  int addOption(const char* name, std::initializer_list<const char*> labels, int defaultPosition,
                const char* group);
  int addOption(const char* name, const std::vector<std::string>& labels, int defaultPosition,
                const char* group);
  int addToggle(const char* name, bool defaultValue, const char* group);
  int addEvent(const char* name, const char* group);
  int addText(const char* name, const char* defaultText, const char* group);
  // Registers three channels (name, name + "_green", name + "_blue"); returns the red index.
  int addColor(const char* name, float red, float green, float blue, const char* group);
  // Sizes the counters and display texts; called once after the last add.
  void finishParameters();

 private:
  // True when frames at the viewport's size can be drawn: no side beyond the largest texture the
  // driver makes when the effect makes a frame-sized one. With `report`, a refusal is logged, and
  // so is a source's viewport without an area (drawn 1 px wide or high).
  bool viewportDrawable(const FFGLViewportStruct& hostViewport, bool report) const;

  int appendParam(ParamDef def, float value, const char* text, std::uint32_t hostType,
                  const char* group);

  // Members in the framework's documented order: GL state tracker, parameter stores, descriptor,
  // readiness flags, clock.
 public:
  GlState glState;  // owns the empty VAO; records the host framebuffer per frame

 private:
  std::vector<ParamDef> paramDefs;
  std::vector<float> paramValues;
  std::vector<std::string> paramTexts;
  std::vector<std::uint64_t> textRevisions;  // times the text really changed
  std::vector<std::int32_t> eventCounts;     // rising edges seen
  std::vector<std::int32_t> eventSeen;       // eventCounts last reported by consumeEvent
  std::vector<std::string> displayTexts;     // last answer of getParameterDisplay
  PluginDescriptor descriptor;

 public:
  bool glReady = false;         // glInit completed; frames are refused while false
  bool resourcesReady = false;  // createGpuResources succeeded, releaseGpuResources not yet run
  void* glContext = nullptr;    // the GL context glInit ran in; null when the platform cannot tell
  int maxTextureSize = 0;       // GL_MAX_TEXTURE_SIZE read by glInit; 0 before
  FrameClock clock;

 private:
  TimeSource timeSource = &monotonicSeconds;
};

}  // namespace fx
