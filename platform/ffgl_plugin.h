// The kit's instance class: the virtual operations a host reaches through plugMain, with the
// kit's defaults, the connection flag and the host viewport. The instance id a host holds is the
// address of one of these.
#pragma once

#include <cstdint>
#include <string>

#include "platform/ffgl_plugin_manager.h"
#include "platform/ffgl_types.h"

class CFFGLPlugin : public CFFGLPluginManager {
 public:
  CFFGLPlugin(std::uint32_t minInputs, std::uint32_t maxInputs)
      : CFFGLPluginManager(minInputs, maxInputs) {}
  ~CFFGLPlugin() override = default;

  // --- operations, in vtable order ---------------------------------------------------------------
  // Prepares GL with the instance's context current. Kit default: stores the viewport, succeeds.
  virtual std::uint32_t glInit(const FFGLViewportStruct& viewport);
  // Releases GL with the instance's context current. Kit default: succeeds.
  virtual std::uint32_t glRelease() { return FF_SUCCESS; }
  // Display text of a parameter, or null. Kit default: null.
  virtual const char* getParameterDisplay(std::uint32_t /*index*/) { return nullptr; }
  // Sets a number parameter. Kit default: failure.
  virtual std::uint32_t setFloatParameter(std::uint32_t /*index*/, float /*value*/) {
    return FF_FAIL;
  }
  // Sets a text parameter. Kit default: failure.
  virtual std::uint32_t setTextParameter(std::uint32_t /*index*/, const char* /*text*/) {
    return FF_FAIL;
  }
  // Current number of a parameter. Kit default: 0.
  virtual float getFloatParameter(std::uint32_t /*index*/) { return 0.0f; }
  // Current text of a parameter, or null. Kit default: null.
  virtual const char* getTextParameter(std::uint32_t /*index*/) { return nullptr; }
  // Draws one frame. Kit default: failure.
  virtual std::uint32_t processFrame(const ProcessOpenGLStruct* /*input*/) { return FF_FAIL; }
  // Receives the host's time in seconds. Kit default: succeeds.
  virtual std::uint32_t setTime(double /*seconds*/) { return FF_SUCCESS; }
  // Receives tempo and bar phase. Kit default: ignores them.
  virtual void setBeatInfo(float /*bpm*/, float /*barPhase*/) {}
  // Stores the host's name and version (null texts become empty).
  virtual void setHostInfo(const char* name, const char* version);
  // Stores the host's audio sample rate.
  virtual void setSampleRate(std::uint32_t rate) { sampleRate = rate; }
  // 1 when the input index is below the declared maximum input count, else the failure code.
  virtual std::uint32_t getInputStatus(std::uint32_t index) {
    return index < maxInputs() ? 1u : FF_FAIL;
  }
  // The short name; none.
  virtual const char* getShortName() { return nullptr; }
  // Called before the first frame of a connection. Kit default: does nothing.
  virtual std::uint32_t connect() { return FF_SUCCESS; }
  // Called when the host disconnects. Kit default: does nothing.
  virtual std::uint32_t disconnect() { return FF_SUCCESS; }
  // Stores a new host viewport.
  virtual std::uint32_t resize(const FFGLViewportStruct& newViewport) {
    viewport = newViewport;
    return FF_SUCCESS;
  }

  // Set by the first frame or code 21, cleared by code 22 and by deinstantiation.
  bool connected = false;
  // The host viewport in pixels; zero until glInit or code 23.
  FFGLViewportStruct viewport{};
  std::string hostName;
  std::string hostVersion;
  std::uint32_t sampleRate = 0;
};
