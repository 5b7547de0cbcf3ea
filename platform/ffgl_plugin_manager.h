// The kit's parameter bookkeeping: one record per host parameter that answers the host's parameter
// queries (name, type, default, range, group, elements, usage, visibility, events), the declared
// input counts and the capability answers. An effect fills it once, in its constructor.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ffgl_types.h"

// One element of a parameter: an option label and its value, or the single unnamed element of a
// number, text or colour parameter.
struct FFGLParamElement {
  std::string name;
  float value = 0.0f;
};

// What the host learns about one parameter.
struct FFGLParamRecord {
  std::string name;
  std::uint32_t hostType = FF_TYPE_STANDARD;
  float defaultValue = 0.0f;  // as registered, in the parameter's own units
  std::string defaultText;    // text and file parameters only
  float min = 0.0f;
  float max = 1.0f;
  std::string group;  // empty: no group
  std::string displayName;
  std::uint32_t usage = 0;
  bool visible = true;
  std::uint64_t pendingEventFlags = 0;  // raised by nothing in this system
  std::vector<FFGLParamElement> elements;
};

class CFFGLPluginManager {
 public:
  CFFGLPluginManager(std::uint32_t minInputs, std::uint32_t maxInputs)
      : minInputCount(minInputs), maxInputCount(maxInputs) {}
  virtual ~CFFGLPluginManager() = default;

  CFFGLPluginManager(const CFFGLPluginManager&) = delete;
  CFFGLPluginManager& operator=(const CFFGLPluginManager&) = delete;

  // Appends a parameter and returns its index. Option, boolean and event parameters start with no
  // element; every other type gets one unnamed element of value 0.
  std::uint32_t registerParam(const char* name, std::uint32_t hostType, float defaultValue,
                              const char* defaultText = nullptr);
  // Sets the range a host reads with code 41; unknown indices are ignored.
  void setParamRange(std::uint32_t index, float min, float max);
  // Sets the group name; unknown indices are ignored.
  void setParamGroup(std::uint32_t index, const char* group);
  // Appends an element (option label and value); unknown indices are ignored.
  void addParamElement(std::uint32_t index, const char* name, float value);

  std::uint32_t numParams() const { return static_cast<std::uint32_t>(records.size()); }
  // The record of a parameter, or null for an unknown index.
  const FFGLParamRecord* paramRecord(std::uint32_t index) const {
    return index < records.size() ? &records[index] : nullptr;
  }
  // Sets element `element` of parameter `index`; false when either is out of range.
  bool setParamElementValue(std::uint32_t index, std::uint32_t element, float value);

  // Declares that the plug-in accepts host time (capability 5).
  void setTimeSupported(bool supported) { acceptsHostTime = supported; }
  std::uint32_t minInputs() const { return minInputCount; }
  std::uint32_t maxInputs() const { return maxInputCount; }
  // The answer to code 10 for a capability number.
  std::uint32_t capability(std::uint32_t cap) const;

  // Number of parameters with pending events (code 46 with a null array).
  std::uint32_t pendingEventCount() const;
  // Writes at most `capacity` pending events, clears what it wrote and returns how many.
  std::uint32_t takeEvents(ParamEventStruct* out, std::uint32_t capacity);

 private:
  std::vector<FFGLParamRecord> records;
  std::uint32_t minInputCount;
  std::uint32_t maxInputCount;
  bool acceptsHostTime = false;
};
