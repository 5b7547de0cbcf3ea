/*
 * Keeps the parameter records an effect registers and answers host queries from them. Each
 * registration appends, so a parameter's index is its position in the list. The setters ignore an
 * index that is out of range. Capability answers come from the input counts given at construction
 * and the host-time flag. Pending events are counted and drained per record.
 */
#include "platform/ffgl_plugin_manager.h"

// Returns 0 for the first call, 1 for the second and so on. Other types get one unnamed element so
// that element 0 exists for setParamElementValue; options, toggles and events get theirs from
// addParamElement.
std::uint32_t CFFGLPluginManager::registerParam(const char* name, std::uint32_t hostType,
                                                float defaultValue, const char* defaultText) {
  FFGLParamRecord record;
  record.name = name != nullptr ? name : "";
  record.hostType = hostType;
  record.defaultValue = defaultValue;
  if (defaultText != nullptr) record.defaultText = defaultText;
  const bool listsElements =
      hostType == FF_TYPE_OPTION || hostType == FF_TYPE_BOOLEAN || hostType == FF_TYPE_EVENT;
  if (!listsElements) record.elements.push_back(FFGLParamElement{});
  records.push_back(std::move(record));
  return static_cast<std::uint32_t>(records.size() - 1);
}

void CFFGLPluginManager::setParamRange(std::uint32_t index, float min, float max) {
  if (index >= records.size()) return;
  records[index].min = min;
  records[index].max = max;
}

void CFFGLPluginManager::setParamGroup(std::uint32_t index, const char* group) {
  if (index >= records.size() || group == nullptr) return;
  records[index].group = group;
}

void CFFGLPluginManager::addParamElement(std::uint32_t index, const char* name, float value) {
  if (index >= records.size()) return;
  records[index].elements.push_back(FFGLParamElement{name != nullptr ? name : "", value});
}

bool CFFGLPluginManager::setParamElementValue(std::uint32_t index, std::uint32_t element,
                                              float value) {
  if (index >= records.size() || element >= records[index].elements.size()) return false;
  records[index].elements[element].value = value;
  return true;
}

std::uint32_t CFFGLPluginManager::capability(std::uint32_t cap) const {
  switch (cap) {
    case FF_CAP_SET_TIME:
      return acceptsHostTime ? 1u : 0u;
    case FF_CAP_MINIMUM_INPUT_FRAMES:
      return minInputCount;
    case FF_CAP_MAXIMUM_INPUT_FRAMES:
      return maxInputCount;
    default:
      return 0;  // top-left texture orientation (16) and everything unknown: not supported
  }
}

// Counts records with any flag set, not flag bits.
std::uint32_t CFFGLPluginManager::pendingEventCount() const {
  std::uint32_t count = 0;
  for (const FFGLParamRecord& record : records) count += record.pendingEventFlags != 0 ? 1 : 0;
  return count;
}

// Scans in index order and stops at capacity; records not written keep their flags for a later
// call. With three pending and capacity 2, the first two are written and one stays pending.
std::uint32_t CFFGLPluginManager::takeEvents(ParamEventStruct* out, std::uint32_t capacity) {
  std::uint32_t written = 0;
  for (std::uint32_t i = 0; i < records.size() && written < capacity; ++i) {
    if (records[i].pendingEventFlags == 0) continue;
    out[written] = ParamEventStruct{i, 0, records[i].pendingEventFlags};
    records[i].pendingEventFlags = 0;
    ++written;
  }
  return written;
}
