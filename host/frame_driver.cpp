// FrameDriver: the host's call order, parameter bookkeeping and state checks.
#include "host/frame_driver.h"

#include <bit>
#include <cmath>
#include <cstdlib>

#include "host/headless_gl.h"
#include "host/host_state.h"
#include "host/plugin_module.h"

namespace fx::host {
namespace {

// Parses a whole string as a float; false for empty or trailing text.
bool parseNumber(std::string_view text, float& out) {
  // strtof needs a NUL-terminated string, which a string_view need not be; the finite check turns
  // away "inf" and "nan".
  const std::string copy(text);
  char* end = nullptr;
  const float value = std::strtof(copy.c_str(), &end);
  if (copy.empty() || end != copy.c_str() + copy.size() || !std::isfinite(value)) return false;
  out = value;
  return true;
}

}  // namespace

FrameDriver::FrameDriver(PluginModule& pluginModule, HeadlessGl& headlessGl)
    : module(pluginModule), gl(headlessGl) {}

FrameDriver::~FrameDriver() {
  stop();
}

// Each failure sets errorText and returns at once, leaving the earlier steps in place; stop(),
// which the destructor calls, then undoes whatever got as far as initialise or instantiate.
bool FrameDriver::start() {
  if (!module.info()) {
    errorText = "code 0 (plug-in information) failed";
    return false;
  }
  if (!module.initialise()) {
    errorText = "code 34 (initialise) failed";
    return false;
  }
  // Set straight after initialise succeeds, so stop() deinitialises even when a later start-up
  // code fails.
  initialised = true;
  if (!module.extendedInfo()) {
    errorText = "code 13 (extended information) failed";
    return false;
  }
  // Its answer is ignored: frame() sends code 20 every frame either way.
  module.capability(FF_CAP_SET_TIME);
  const std::uint64_t count = module.parameterCount();
  if (count == FF_FAIL) {
    errorText = "code 4 (number of parameters) failed";
    return false;
  }

  parameterList.clear();
  for (std::uint32_t i = 0; i < count; ++i) {
    Parameter p;
    p.index = i;
    const char* name = module.parameterName(i);
    p.name = name ? name : "";
    p.type = static_cast<std::uint32_t>(module.parameterType(i));
    if (ffIsTextType(p.type)) {
      const char* text = module.parameterDefaultText(i);
      p.defaultText = text ? text : "";
    } else {
      p.defaultValue = module.parameterDefault(i);
    }
    module.parameterRange(i, p.min, p.max);
    if (p.type == FF_TYPE_OPTION) {
      const std::uint64_t elements = module.elementCount(i);
      // An element count of FF_FAIL leaves the option list empty, and then no element of that
      // parameter can be set by name.
      for (std::uint32_t e = 0; elements != FF_FAIL && e < elements; ++e) {
        const char* element = module.elementName(i, e);
        p.options.push_back(element ? element : "");
      }
    }
    parameterList.push_back(std::move(p));
  }
  // The sent values start at the plug-in's defaults, so a set() to a default value is dropped by
  // frame() as unchanged.
  sentNumbers.assign(count, 0.0f);
  sentTexts.assign(count, std::string());
  for (std::size_t i = 0; i < count; ++i) {
    sentNumbers[i] = parameterList[i].defaultValue;
    sentTexts[i] = parameterList[i].defaultText;
  }
  queuedNumbers = sentNumbers;
  queuedTexts = sentTexts;
  queued.assign(count, false);

  // The host hands over a clean context with its framebuffer bound and the viewport covering it.
  HostState clean;
  clean.framebuffer = gl.framebuffer();
  clean.viewport[2] = gl.width();
  clean.viewport[3] = gl.height();
  // Puts the context into the state the check expects, so any difference reported after
  // instantiate comes from the plug-in.
  applyHostState(clean);
  const FFGLViewportStruct viewport{0, 0, static_cast<std::uint32_t>(gl.width()),
                                    static_cast<std::uint32_t>(gl.height())};
  instanceId = module.instantiate(viewport);
  // Checked before the failure test, so state left behind by a failed instantiate is still
  // recorded in problems.
  checkState("code 18 (instantiate)");
  if (instanceId == 0) {
    errorText = "code 18 (instantiate with GL) failed";
    return false;
  }
  return true;
}

int FrameDriver::find(std::string_view name) const {
  for (std::size_t i = 0; i < parameterList.size(); ++i) {
    if (parameterList[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

bool FrameDriver::set(std::string_view name, std::string_view value) {
  const int at = find(name);
  if (at < 0) {
    errorText = "no parameter named \"" + std::string(name) + "\"";
    return false;
  }
  const Parameter& p = parameterList[static_cast<std::size_t>(at)];
  if (ffIsTextType(p.type)) {
    queuedTexts[static_cast<std::size_t>(at)] = std::string(value);
    queued[static_cast<std::size_t>(at)] = true;
    return true;
  }
  float number = 0.0f;
  bool ok = parseNumber(value, number);
  // A boolean or event tries a number first, then the four words; "true" and "on" give 1, "false"
  // and "off" give 0.
  if (!ok && (p.type == FF_TYPE_BOOLEAN || p.type == FF_TYPE_EVENT)) {
    ok = value == "true" || value == "false" || value == "on" || value == "off";
    number = (value == "true" || value == "on") ? 1.0f : 0.0f;
  }
  // Numeric text is taken as a number before any element name is compared.
  if (!ok && p.type == FF_TYPE_OPTION) {
    for (std::size_t e = 0; e < p.options.size(); ++e) {
      if (p.options[e] == value) {
        // Element e's value as code 36 answers it.
        const std::uint64_t raw = module.elementValueRaw(p.index, static_cast<std::uint32_t>(e));
        // The code 36 answer carries a float's bits in its low 32 bits; on FF_FAIL the element's
        // position is used instead, so element 2 gives 2.0.
        number = raw == FF_FAIL ? static_cast<float>(e)
                                : std::bit_cast<float>(static_cast<std::uint32_t>(raw));
        ok = true;
        break;
      }
    }
  }
  if (!ok) {
    errorText = "cannot read \"" + std::string(value) + "\" as a value of \"" + p.name + "\"";
    return false;
  }
  queuedNumbers[static_cast<std::size_t>(at)] = number;
  queued[static_cast<std::size_t>(at)] = true;
  return true;
}

bool FrameDriver::frame() {
  if (instanceId == 0) {
    errorText = "frame before a successful start";
    return false;
  }
  // The bar phase is the fraction of bars elapsed at four beats a bar: at 120 bpm and 3 s, bars =
  // 3 * 120 / 60 / 4 = 1.5, so the phase is 0.5.
  if (tempoBpm > 0.0f) {
    const double beatsPerBar = 4.0;
    const double bars = timeSeconds * static_cast<double>(tempoBpm) / 60.0 / beatsPerBar;
    module.setBeat(instanceId, tempoBpm, static_cast<float>(bars - std::floor(bars)));
  }
  module.setTime(instanceId, timeSeconds);
  for (std::size_t i = 0; i < parameterList.size(); ++i) {
    // The flag is cleared even when the value turns out unchanged, so each set() leads to at most
    // one send.
    if (!queued[i]) continue;
    queued[i] = false;
    const Parameter& p = parameterList[i];
    if (ffIsTextType(p.type)) {
      if (queuedTexts[i] == sentTexts[i]) continue;
      module.setParameterText(instanceId, p.index, queuedTexts[i].c_str());
      sentTexts[i] = queuedTexts[i];
    } else {
      // Compared with ==, so a value equal to the last one sent costs no code 8.
      if (queuedNumbers[i] == sentNumbers[i]) continue;
      module.setParameter(instanceId, p.index, queuedNumbers[i]);
      sentNumbers[i] = queuedNumbers[i];
    }
  }
  // A host binds its framebuffer, sets the viewport and clears before it asks for the picture.
  gl.clearHost(0.0f, 0.0f, 0.0f, 0.0f);
  const bool drawn = module.processFrame(instanceId, gl.framebuffer());
  checkState("code 17 (process frame)");
  // Time and the frame count advance even when code 17 fails; the first frame is drawn at time 0
  // and frame n at n / fps.
  timeSeconds += 1.0 / fps;
  ++frameCount;
  if (!drawn) errorText = "code 17 (process frame) failed";
  return drawn;
}

// Zeroing instanceId and initialised makes a second call do nothing; deinstantiate always comes
// before deinitialise.
void FrameDriver::stop() {
  if (instanceId != 0) {
    module.deinstantiate(instanceId);
    instanceId = 0;
    checkState("code 19 (deinstantiate)");
  }
  if (initialised) {
    module.deinitialise();
    initialised = false;
  }
}

// The expected state is the clean one from start(): the host framebuffer and a full-size viewport.
// Each difference is kept, prefixed with the call, and problems only ever grows.
void FrameDriver::checkState(const char* afterWhat) {
  HostState expected;
  expected.framebuffer = gl.framebuffer();
  expected.viewport[2] = gl.width();
  expected.viewport[3] = gl.height();
  for (const std::string& line : hostStateDifferences(expected)) {
    problems.push_back(std::string("after ") + afterWhat + ": " + line);
  }
}

}  // namespace fx::host
