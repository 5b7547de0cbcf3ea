/*
 * Wraps a loaded plug-in module behind typed methods, each of which becomes one call of its
 * plugMain export with a function code, a 64-bit input and a 64-bit instance id. load must succeed
 * first: until then, and again after unload, call answers FF_FAIL without touching the module.
 * Records handed to the plug-in (range, group, parameter, element, beat, time, viewport, frame and
 * host records) live on the caller's stack and travel as their address through addressOf, so they
 * only need to outlive the one call. Address answers become pointers through pointerFrom, f32
 * answers are reinterpreted from the low 32 bits, and each bool-returning wrapper of a function
 * code is true only when the answer equals FF_SUCCESS.
 */
#include "host/plugin_module.h"

#include <bit>

namespace fx::host {

namespace {
// Only the exact FF_SUCCESS value counts. Any other answer is a failure, including FF_FAIL and
// values that are neither.
bool succeeded(std::uint64_t answer) {
  return answer == FF_SUCCESS;
}

// The 64-bit answer passes through uintptr_t before becoming a pointer, so a zero answer yields
// null.
template <typename T>
T* pointerFrom(std::uint64_t value) {
  return reinterpret_cast<T*>(static_cast<std::uintptr_t>(value));
}
}  // namespace

// unload runs first so a second load never keeps the previous module's function pointers.
// errorText is cleared so error() describes only this attempt.
bool PluginModule::load(const std::string& path) {
  unload();
  errorText.clear();
  if (!library.open(path)) {
    errorText = library.error();
    return false;
  }
  auto* main = reinterpret_cast<PlugMainFn>(library.symbol("plugMain"));
  auto* log = main != nullptr ? reinterpret_cast<SetLogCallbackFn>(library.symbol("SetLogCallback"))
                              : nullptr;
  if (main == nullptr || log == nullptr) {
    // library.error() names the first export that is missing.
    errorText = "\"" + path + "\" is not an FFGL plug-in module: " + library.error();
    // The library is closed again so a rejected file is not kept open. The pointers are still null
    // from the unload above, so loaded() stays false.
    library.close();
    return false;
  }
  // The pointers are stored only after both lookups succeed, so loaded() is true only when
  // plugMain can be called.
  plugMainFn = main;
  setLogCallbackFn = log;
  return true;
}

// The pointers are nulled before the library closes, so later wrappers get FF_FAIL from call()
// rather than calling into the closed module.
void PluginModule::unload() {
  plugMainFn = nullptr;
  setLogCallbackFn = nullptr;
  library.close();
}

// This is the single path to plugMain, and every wrapper goes through it. With no module loaded,
// the typed methods see FF_FAIL and turn it into null, 0 or false.
std::uint64_t PluginModule::call(std::uint32_t code, std::uint64_t input,
                                 std::uint64_t instance) const {
  return plugMainFn != nullptr ? plugMainFn(code, input, instance) : FF_FAIL;
}

// Without a loaded module the sink is dropped without notice.
void PluginModule::setLogCallback(FFGLLogCallback sink) const {
  if (setLogCallbackFn != nullptr) setLogCallbackFn(sink);
}

// FF_FAIL maps to null. Any other answer is read as the record's address, so a zero answer also
// gives null.
const PluginInfoStruct* PluginModule::info() const {
  const std::uint64_t answer = call(FF_GET_INFO);
  return answer == FF_FAIL ? nullptr : pointerFrom<const PluginInfoStruct>(answer);
}

const PluginExtendedInfoStruct* PluginModule::extendedInfo() const {
  const std::uint64_t answer = call(FF_GET_EXTENDED_INFO);
  return answer == FF_FAIL ? nullptr : pointerFrom<const PluginExtendedInfoStruct>(answer);
}

bool PluginModule::initialise() const {
  return succeeded(call(FF_INITIALISE_V2));
}
bool PluginModule::deinitialise() const {
  return succeeded(call(FF_DEINITIALISE));
}
// cap travels as the input value. The answer comes back unchanged for the caller to interpret.
std::uint64_t PluginModule::capability(std::uint32_t cap) const {
  return call(FF_GET_PLUGIN_CAPS, cap);
}

std::uint64_t PluginModule::parameterCount() const {
  return call(FF_GET_NUM_PARAMETERS);
}

const char* PluginModule::parameterName(std::uint32_t index) const {
  return pointerFrom<const char>(call(FF_GET_PARAMETER_NAME, index));
}

std::uint64_t PluginModule::parameterDefaultRaw(std::uint32_t index) const {
  return call(FF_GET_PARAMETER_DEFAULT, index);
}

// Only the low 32 bits carry the value, and they are reinterpreted rather than converted. For
// example, an answer of 0x3F800000 reads as 1.0f.
float PluginModule::parameterDefault(std::uint32_t index) const {
  return std::bit_cast<float>(static_cast<std::uint32_t>(parameterDefaultRaw(index)));
}

// This is the same code 6 answer read as a text address, for text parameters. FF_FAIL gives null.
const char* PluginModule::parameterDefaultText(std::uint32_t index) const {
  const std::uint64_t answer = parameterDefaultRaw(index);
  return answer == FF_FAIL ? nullptr : pointerFrom<const char>(answer);
}

std::uint64_t PluginModule::parameterType(std::uint32_t index) const {
  return call(FF_GET_PARAMETER_TYPE, index);
}

std::uint64_t PluginModule::parameterUsage(std::uint32_t index) const {
  return call(FF_GET_PARAMETER_USAGE, index);
}

std::uint64_t PluginModule::parameterVisibility(std::uint32_t index, std::uint64_t instance) const {
  return call(FF_GET_PARAMETER_VISIBILITY, index, instance);
}

// The plug-in fills min and max in the record whose address it receives. The outputs are written
// only on success, so the caller's values survive a failed query.
bool PluginModule::parameterRange(std::uint32_t index, float& min, float& max) const {
  RangeStruct range{index, 0.0f, 0.0f};
  if (!succeeded(call(FF_GET_RANGE, addressOf(&range)))) return false;
  min = range.min;
  max = range.max;
  return true;
}

// The buffer starts zeroed and the plug-in is told one byte less than its size. As long as it
// writes within that length, the last byte stays a terminator and the copy into group is at most
// 255 characters.
bool PluginModule::parameterGroup(std::uint32_t index, std::string& group) const {
  char buffer[256] = {};
  GetParameterGroupStruct request{index, 0, buffer, sizeof buffer - 1};
  if (!succeeded(call(FF_GET_PARAMETER_GROUP, addressOf(&request)))) return false;
  group = buffer;
  return true;
}

// Reuses the group request record, with the same 255-byte limit; here the instance goes as the
// third argument.
bool PluginModule::parameterDisplayName(std::uint64_t instance, std::uint32_t index,
                                        std::string& name) const {
  char buffer[256] = {};
  GetParameterGroupStruct request{index, 0, buffer, sizeof buffer - 1};
  if (!succeeded(call(FF_GET_PARAMETER_DISPLAY_NAME, addressOf(&request), instance))) return false;
  name = buffer;
  return true;
}

std::uint64_t PluginModule::elementCount(std::uint32_t index, std::uint64_t instance) const {
  return call(FF_GET_NUM_PARAMETER_ELEMENTS, index, instance);
}

const char* PluginModule::elementName(std::uint32_t index, std::uint32_t element,
                                      std::uint64_t instance) const {
  // Index and element go in a stack record whose address is the input. The answer is read as the
  // name's address.
  GetParameterElementStruct request{index, element};
  return pointerFrom<const char>(call(FF_GET_PARAM_ELEMENT_NAME, addressOf(&request), instance));
}

std::uint64_t PluginModule::elementValueRaw(std::uint32_t index, std::uint32_t element,
                                            std::uint64_t instance) const {
  GetParameterElementStruct request{index, element};
  return call(FF_GET_PARAM_ELEMENT_VALUE, addressOf(&request), instance);
}

bool PluginModule::setElementValue(std::uint64_t instance, std::uint32_t index,
                                   std::uint32_t element, float value) const {
  SetParameterElementValueStruct request{index, element, value};
  return succeeded(call(FF_SET_PARAM_ELEMENT_VALUE, addressOf(&request), instance));
}

// FF_FAIL becomes 0, so 0 is the only failure value callers need to test. Any other answer is the
// new instance id.
std::uint64_t PluginModule::instantiate(const FFGLViewportStruct& viewport) const {
  const std::uint64_t answer = call(FF_INSTANTIATE_GL, addressOf(&viewport));
  return answer == FF_FAIL ? 0 : answer;
}

bool PluginModule::deinstantiate(std::uint64_t instance) const {
  return succeeded(call(FF_DEINSTANTIATE_GL, 0, instance));
}

// The float is stored in the record as its raw 32-bit pattern. setParameterText uses the same code
// and puts the text's address in that slot instead.
bool PluginModule::setParameter(std::uint64_t instance, std::uint32_t index, float value) const {
  SetParameterStruct request{index, 0, std::bit_cast<std::uint32_t>(value)};
  return succeeded(call(FF_SET_PARAMETER, addressOf(&request), instance));
}

bool PluginModule::setParameterText(std::uint64_t instance, std::uint32_t index,
                                    const char* text) const {
  // The plug-in receives only the address, so the text must stay valid for the duration of the
  // call.
  SetParameterStruct request{index, 0, addressOf(text)};
  return succeeded(call(FF_SET_PARAMETER, addressOf(&request), instance));
}

// As with parameterDefault, the low 32 bits are reinterpreted as an f32, with no check for
// FF_FAIL.
float PluginModule::getParameter(std::uint64_t instance, std::uint32_t index) const {
  return std::bit_cast<float>(static_cast<std::uint32_t>(call(FF_GET_PARAMETER, index, instance)));
}

const char* PluginModule::getParameterText(std::uint64_t instance, std::uint32_t index) const {
  const std::uint64_t answer = call(FF_GET_PARAMETER, index, instance);
  return answer == FF_FAIL ? nullptr : pointerFrom<const char>(answer);
}

const char* PluginModule::parameterDisplay(std::uint64_t instance, std::uint32_t index) const {
  const std::uint64_t answer = call(FF_GET_PARAMETER_DISPLAY, index, instance);
  return answer == FF_FAIL ? nullptr : pointerFrom<const char>(answer);
}

bool PluginModule::setBeat(std::uint64_t instance, float bpm, float barPhase) const {
  SetBeatinfoStruct beat{bpm, barPhase};
  return succeeded(call(FF_SET_BEATINFO, addressOf(&beat), instance));
}

// seconds is passed by address, so the plug-in reads the double from this call's stack frame.
bool PluginModule::setTime(std::uint64_t instance, double seconds) const {
  return succeeded(call(FF_SET_TIME, addressOf(&seconds), instance));
}

bool PluginModule::processFrame(std::uint64_t instance, const ProcessOpenGLStruct& frame) const {
  return succeeded(call(FF_PROCESS_OPENGL, addressOf(&frame), instance));
}

// A source frame: zero inputs and a null input array, drawn into hostFramebuffer.
bool PluginModule::processFrame(std::uint64_t instance, std::uint32_t hostFramebuffer) const {
  ProcessOpenGLStruct frame{0, 0, nullptr, hostFramebuffer};
  return processFrame(instance, frame);
}

bool PluginModule::resize(std::uint64_t instance, const FFGLViewportStruct& viewport) const {
  return succeeded(call(FF_RESIZE, addressOf(&viewport), instance));
}

bool PluginModule::connect(std::uint64_t instance) const {
  return succeeded(call(FF_CONNECT, 0, instance));
}

bool PluginModule::disconnect(std::uint64_t instance) const {
  return succeeded(call(FF_DISCONNECT, 0, instance));
}

bool PluginModule::setHostInfo(std::uint64_t instance, const char* name,
                               const char* version) const {
  SetHostinfoStruct host{name, version};
  return succeeded(call(FF_SET_HOSTINFO, addressOf(&host), instance));
}

// The rate goes as the input value itself rather than as a record address.
bool PluginModule::setSampleRate(std::uint64_t instance, std::uint32_t rate) const {
  return succeeded(call(FF_SET_SAMPLERATE, rate, instance));
}

}  // namespace fx::host
