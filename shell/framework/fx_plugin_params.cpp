// The parameter registry of fx::FxPlugin: registration, the five host-facing parameter operations
// and the effect's event reads.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "shell/framework/fx_plugin.h"

namespace fx {

namespace {

// Clamps to [0, 1]: -0.3 gives 0 and 1.7 gives 1.
float clampUnit(float value) {
  return value < 0.0f ? 0.0f : std::min(value, 1.0f);
}

}  // namespace

// A source declares 0 as both its minimum and maximum input count; every other type declares 1 for
// both.
FxPlugin::FxPlugin(const PluginDescriptor& pluginDescriptor)
    : CFFGLPlugin(pluginDescriptor.pluginType == FF_SOURCE ? 0u : 1u,
                  pluginDescriptor.pluginType == FF_SOURCE ? 0u : 1u),
      descriptor(pluginDescriptor) {
  setTimeSupported(true);
}

FxPlugin::~FxPlugin() = default;

// Appends one entry to each of the parallel vectors paramDefs, paramValues and paramTexts, so the
// returned index is the entry's position in all three. The name is copied first because def is
// moved before registerParam needs it.
int FxPlugin::appendParam(ParamDef def, float value, const char* text, std::uint32_t hostType,
                          const char* group) {
  const int index = static_cast<int>(paramDefs.size());
  const std::string name = def.name;
  paramDefs.push_back(std::move(def));
  paramValues.push_back(value);
  paramTexts.emplace_back(text != nullptr ? text : "");
  const std::uint32_t kitIndex = registerParam(
      name.c_str(), hostType, value, ffIsTextType(hostType) ? paramTexts.back().c_str() : nullptr);
  if (group != nullptr) setParamGroup(kitIndex, group);
  return index;
}

int FxPlugin::addFloat(const char* name, float defaultValue, float min, float max,
                       const char* group) {
  // The range is kept in the def, where setFloatParameter clamps to it, and it is also registered
  // with the host-facing record.
  ParamDef def{ParamKind::Float, name, min, max, {}};
  const int index = appendParam(std::move(def), defaultValue, nullptr, FF_TYPE_STANDARD, group);
  setParamRange(static_cast<std::uint32_t>(index), min, max);
  return index;
}

int FxPlugin::addOption(const char* name, const std::vector<std::string>& labels,
                        int defaultPosition, const char* group) {
  // Option positions run from 0 to the label count minus one; three labels register elements
  // valued 0, 1 and 2, with max 2.
  ParamDef def{ParamKind::Option, name, 0.0f, static_cast<float>(labels.size()) - 1.0f, labels};
  const int index = appendParam(std::move(def), static_cast<float>(defaultPosition), nullptr,
                                FF_TYPE_OPTION, group);
  for (std::size_t i = 0; i < labels.size(); ++i) {
    addParamElement(static_cast<std::uint32_t>(index), labels[i].c_str(), static_cast<float>(i));
  }
  return index;
}

int FxPlugin::addOption(const char* name, std::initializer_list<const char*> labels,
                        int defaultPosition, const char* group) {
  std::vector<std::string> copies;
  copies.reserve(labels.size());
  // A null label becomes an empty string.
  for (const char* label : labels) copies.emplace_back(label != nullptr ? label : "");
  return addOption(name, copies, defaultPosition, group);
}

int FxPlugin::addToggle(const char* name, bool defaultValue, const char* group) {
  return appendParam(ParamDef{ParamKind::Toggle, name, 0.0f, 1.0f, {}}, defaultValue ? 1.0f : 0.0f,
                     nullptr, FF_TYPE_BOOLEAN, group);
}

int FxPlugin::addEvent(const char* name, const char* group) {
  return appendParam(ParamDef{ParamKind::Event, name, 0.0f, 1.0f, {}}, 0.0f, nullptr, FF_TYPE_EVENT,
                     group);
}

int FxPlugin::addText(const char* name, const char* defaultText, const char* group) {
  return appendParam(ParamDef{ParamKind::Text, name, 0.0f, 1.0f, {}}, 0.0f, defaultText,
                     FF_TYPE_TEXT, group);
}

// A colour takes three consecutive indices, named base, base_green and base_blue. The red index is
// returned, so the effect reads its components at first, first + 1 and first + 2.
int FxPlugin::addColor(const char* name, float red, float green, float blue, const char* group) {
  const std::string base = name != nullptr ? name : "";
  const int first = appendParam(ParamDef{ParamKind::ColorRed, base, 0.0f, 1.0f, {}}, red, nullptr,
                                FF_TYPE_RED, group);
  appendParam(ParamDef{ParamKind::ColorGreen, base + "_green", 0.0f, 1.0f, {}}, green, nullptr,
              FF_TYPE_GREEN, group);
  appendParam(ParamDef{ParamKind::ColorBlue, base + "_blue", 0.0f, 1.0f, {}}, blue, nullptr,
              FF_TYPE_BLUE, group);
  return first;
}

// Must run after the last add call. It sizes the event counters and display buffers; an index
// beyond them gets no event counting, and getParameterDisplay returns null for it.
void FxPlugin::finishParameters() {
  textRevisions.assign(paramTexts.size(), 0);
  eventCounts.assign(paramValues.size(), 0);
  eventSeen.assign(paramValues.size(), 0);
  displayTexts.assign(paramValues.size(), std::string());
  // Display texts are rebuilt on request; reserving here keeps a number's "%.2f" text from
  // allocating when the host polls displays.
  for (std::string& text : displayTexts) text.reserve(64);
}

std::uint32_t FxPlugin::setFloatParameter(std::uint32_t index, float value) {
  // NaN and infinite values are refused outright, so the clamps below only ever see finite
  // numbers.
  if (index >= paramValues.size() || !std::isfinite(value)) return FF_FAIL;
  const ParamDef& def = paramDefs[index];
  float& stored = paramValues[index];
  switch (def.kind) {
    case ParamKind::Float:
      stored = value < def.min ? def.min : std::min(value, def.max);
      break;
    case ParamKind::Option:
      // Clamped but not rounded: 1.4 is stored as 1.4, and ffOptionPosition maps it to a label
      // only when it is displayed.
      stored = value < 0.0f ? 0.0f : std::min(value, def.max);
      break;
    case ParamKind::Event:
      // Only a rising edge is counted. Going from 0 to 1 counts once, and a host that keeps
      // sending 1 adds nothing until a value at or below 0.5 has been stored.
      if (!(stored > 0.5f) && value > 0.5f && index < eventCounts.size()) ++eventCounts[index];
      stored = value > 0.5f ? 1.0f : 0.0f;
      break;
    case ParamKind::Toggle:
      stored = value > 0.5f ? 1.0f : 0.0f;
      break;
    default:
      stored = clampUnit(value);
      break;
  }
  return FF_SUCCESS;
}

namespace {

// Returns `length`, or less so that text[0, length) does not end inside a UTF-8 character: a cut
// that falls inside one drops its first bytes too. Reads only text[0, length).
std::size_t utf8CharacterBoundary(const char* text, std::size_t length) {
  // The last lead byte among the final four, and how many bytes its character takes.
  for (std::size_t back = 1; back <= 4 && back <= length; ++back) {
    const auto byte = static_cast<unsigned char>(text[length - back]);
    if ((byte & 0xC0u) == 0x80u) continue;  // a continuation byte
    // Worked case: a text ends with 0xE2 0x82. At back 1 the byte is a continuation; at back 2 the
    // byte is a lead whose character needs 3 bytes, and 3 > 2, so length - 2 is returned. A
    // complete 3-byte ending has size == back and keeps the full length.
    const std::size_t size = byte < 0x80u ? 1 : byte >= 0xF0u ? 4 : byte >= 0xE0u ? 3 : 2;
    return size > back ? length - back : length;
  }
  return length;  // only continuation bytes at the end: not a character to save
}

}  // namespace

std::uint32_t FxPlugin::setTextParameter(std::uint32_t index, const char* text) {
  // Only Text parameters accept text; every other kind answers FF_FAIL here.
  if (index >= paramTexts.size() || paramDefs[index].kind != ParamKind::Text) return FF_FAIL;
  // Never read past the cut: a host text without a terminating zero within 4096 bytes is still
  // read only up to the cut.
  std::size_t length = text != nullptr ? strnlen(text, kMaxTextBytes) : 0;
  if (length == kMaxTextBytes) length = utf8CharacterBoundary(text, length);
  std::string& stored = paramTexts[index];
  // An unchanged text returns before textRevisions is bumped, so a revision counts only real
  // changes. A null text is stored as empty.
  if (stored.size() == length && (length == 0 || std::memcmp(stored.data(), text, length) == 0)) {
    return FF_SUCCESS;
  }
  stored.assign(text != nullptr ? text : "", length);
  if (index < textRevisions.size()) ++textRevisions[index];
  return FF_SUCCESS;
}

float FxPlugin::getFloatParameter(std::uint32_t index) {
  // An out-of-range index answers 0 rather than FF_FAIL.
  return index < paramValues.size() ? paramValues[index] : 0.0f;
}

const char* FxPlugin::getTextParameter(std::uint32_t index) {
  // The pointer is into the stored string and holds only until that text is next changed.
  return index < paramTexts.size() ? paramTexts[index].c_str() : nullptr;
}

// The display text is rebuilt on every call into that parameter's own buffer, so the pointer holds
// until the next display request for the same index. Options show their label, or nothing when the
// position is outside the labels. Toggles and events show On or Off around 0.5. Text parameters
// show their text. Floats and colour components show "%.2f", so 0.456 becomes "0.46".
const char* FxPlugin::getParameterDisplay(std::uint32_t index) {
  if (index >= paramValues.size() || index >= displayTexts.size()) return nullptr;
  const ParamDef& def = paramDefs[index];
  const float value = paramValues[index];
  std::string& display = displayTexts[index];
  switch (def.kind) {
    case ParamKind::Option: {
      const int position = ffOptionPosition(value);
      if (position >= 0 && static_cast<std::size_t>(position) < def.labels.size()) {
        display = def.labels[static_cast<std::size_t>(position)];
      } else {
        display.clear();
      }
      break;
    }
    case ParamKind::Toggle:
    case ParamKind::Event:
      display = value > 0.5f ? "On" : "Off";
      break;
    case ParamKind::Text:
      display = paramTexts[index];
      break;
    default: {
      char buffer[64];
      std::snprintf(buffer, sizeof buffer, "%.2f", static_cast<double>(value));
      display = buffer;
      break;
    }
  }
  return display.c_str();
}

// Answers true when rising edges arrived since the previous call. Several edges between two reads
// collapse into one: with a count of 3 and 1 seen, the call returns true and marks 3 as seen, and
// the next call returns false.
bool FxPlugin::consumeEvent(int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= eventCounts.size()) return false;
  const auto i = static_cast<std::size_t>(index);
  if (eventCounts[i] == eventSeen[i]) return false;
  eventSeen[i] = eventCounts[i];
  return true;
}

}  // namespace fx
