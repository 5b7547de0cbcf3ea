// FrameDriver: drives one plug-in instance through plugMain in a real host's order and checks the
// host GL state after every call that may touch GL.
//   start: 0, 34, 13, 10, 4 and per parameter 5, 15, 6, 41 (31 and 35 for options), then 18
//   frame: 38, 20, 8 for each value changed since the last frame, 17
//   stop:  19, then 2
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace fx::host {

class HeadlessGl;
class PluginModule;

class FrameDriver {
 public:
  // One host parameter as the host lists it.
  struct Parameter {
    std::uint32_t index = 0;
    std::string name;
    std::uint32_t type = 0;            // FFGL host type code
    float defaultValue = 0.0f;         // number types
    std::string defaultText;           // text and file types
    float min = 0.0f, max = 1.0f;      // code 41
    std::vector<std::string> options;  // element names of an option parameter, in value order
  };

  FrameDriver(PluginModule& module, HeadlessGl& gl);
  FrameDriver(const FrameDriver&) = delete;
  FrameDriver& operator=(const FrameDriver&) = delete;
  ~FrameDriver();

  // Runs the start-up codes and instantiates with GL at the host framebuffer's size. False with a
  // readable error().
  bool start();

  // Queues a value for the next frame. value is a number, "true"/"false" for toggles, an option's
  // element name (or its number) for options, any text for text parameters. False (and nothing
  // queued) for an unknown name or an unreadable value.
  bool set(std::string_view name, std::string_view value);

  // Host tempo used by code 38; the bar phase follows the host time. 0 (or less): the host has no
  // beat information and sends no code 38, so the plug-in runs on its own beat clock.
  void setTempo(float bpm) { tempoBpm = bpm; }

  // Draws one frame into the host framebuffer and advances the host time by 1 / fps seconds.
  bool frame();

  // Deinstantiates and deinitialises. Safe twice; the destructor calls it.
  void stop();

  const std::vector<Parameter>& parameters() const { return parameterList; }
  // Index into parameters() of the named parameter, or -1.
  int find(std::string_view name) const;
  const std::string& error() const { return errorText; }
  // One line per host-state difference seen after a call, with the call named; empty when clean.
  const std::vector<std::string>& stateProblems() const { return problems; }
  std::uint64_t instance() const { return instanceId; }
  std::uint64_t framesDrawn() const { return frameCount; }

  double fps = 60.0;         // host frame rate, frames per second
  double timeSeconds = 0.0;  // host time passed with code 20

 private:
  void checkState(const char* afterWhat);

  PluginModule& module;
  HeadlessGl& gl;
  std::vector<Parameter> parameterList;
  // Current and queued values per parameter (numbers and texts); a queued entry is sent once.
  std::vector<float> sentNumbers;
  std::vector<std::string> sentTexts;
  std::vector<float> queuedNumbers;
  std::vector<std::string> queuedTexts;
  std::vector<bool> queued;
  std::uint64_t instanceId = 0;
  bool initialised = false;
  float tempoBpm = 120.0f;
  std::uint64_t frameCount = 0;
  std::string errorText;
  std::vector<std::string> problems;
};

}  // namespace fx::host
