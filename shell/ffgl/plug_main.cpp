// The FFGL code table. Every code that reads an address checks it for null first: a host bug must
// never become a crash inside the host.
#include "shell/ffgl/plug_main.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "platform/ffgl_plugin.h"
#include "platform/host_log.h"
#include "shell/ffgl/plugin_info.h"
#include "shell/ffgl/plugin_instances.h"

namespace fx {

namespace {

// kFail is FF_FAIL widened to the 64-bit answer; kNull is the failure answer for codes whose
// success answer is an address.
constexpr std::uint64_t kFail = FF_FAIL;
constexpr std::uint64_t kNull = 0;

// The host reads the pointee after plugMain returns, so only addresses that outlive the call may
// be passed here.
std::uint64_t addressOf(const void* p) {
  return reinterpret_cast<std::uint64_t>(p);
}

// Narrows through uintptr_t to the pointer width first; an input of 0 yields null, which every
// caller tests before use.
template <typename T>
T* pointerFrom(std::uint64_t value) {
  return reinterpret_cast<T*>(static_cast<std::uintptr_t>(value));
}

// Hosts put numbers in the low half and leave garbage in the upper half.
std::uint32_t number(std::uint64_t input) {
  // Keeps only the low 32 bits: an input of 0xDEADBEEF00000003 reads as parameter 3.
  return static_cast<std::uint32_t>(input);
}

// A float answer is its bit pattern in the low 32 bits with the upper half zero: 1.0f answers
// 0x3F800000.
std::uint64_t floatBits(float value) {
  return std::bit_cast<std::uint32_t>(value);
}

// The query instance, made on first need; null when it cannot be made.
CFFGLPlugin* query() {
  return ensureQueryInstance() ? queryInstance() : nullptr;
}

// The instance the host named, else (id 0) the query instance; null for an id that is not alive.
CFFGLPlugin* givenElseQuery(std::uint64_t id, CFFGLPlugin* instance) {
  return id == 0 ? query() : instance;
}

// True when the query instance reports a text or file type for the index. Without a query
// instance the number path is taken.
bool isTextParam(std::uint32_t index) {
  const CFFGLPlugin* q = query();
  // An index with no record also takes the number path.
  const FFGLParamRecord* record = q != nullptr ? q->paramRecord(index) : nullptr;
  return record != nullptr && ffIsTextType(record->hostType);
}

// Codes 50 and 51: copies min(length, size) bytes of `text` into the host's buffer, no zero.
std::uint64_t copyName(GetParameterGroupStruct* request, const FFGLParamRecord* record,
                       const std::string FFGLParamRecord::*field) {
  // A zero-size or null buffer fails before anything is copied.
  if (request == nullptr || request->memorySize == 0 || request->memory == nullptr) return kFail;
  if (record == nullptr) return kFail;
  const std::string& text = record->*field;
  // No terminating zero is written: the name "Colour" into a 4-byte buffer leaves "Colo".
  const std::size_t count = std::min<std::size_t>(text.size(), request->memorySize);
  // An empty text succeeds with the buffer left untouched.
  if (count > 0) std::memcpy(request->memory, text.data(), count);
  return FF_SUCCESS;
}

// `instance` is the running instance behind `id`, null when the id names none.
std::uint64_t dispatch(std::uint32_t code, std::uint64_t input, std::uint64_t id,
                       CFFGLPlugin* instance) {
  // Three passes: this switch answers codes that need no running instance and returns; the second
  // rejects unsupported codes and instance codes whose id names nothing; the third runs instance
  // codes with instance known non-null.
  switch (code) {
    // --- information and process-wide codes ------------------------------------------------------
    case FF_GET_INFO:
      return addressOf(&pluginInfo().info);
    case FF_GET_EXTENDED_INFO:
      return addressOf(&pluginInfo().extended);
    case FF_DEINITIALISE:
      // Only the query instance is deleted here; instances made by FF_INSTANTIATE_GL are not
      // touched by this code.
      deleteQueryInstance();
      return FF_SUCCESS;
    case FF_INITIALISE_V2:
      // Succeeds only when the query instance can be made, since the parameter queries below
      // answer from it.
      return ensureQueryInstance() ? FF_SUCCESS : kFail;
    case FF_INSTANTIATE_GL:
      return instantiateGl(pointerFrom<const FFGLViewportStruct>(input));

    // --- parameter queries answered by the query instance ----------------------------------------
    case FF_GET_NUM_PARAMETERS: {
      const CFFGLPlugin* q = query();
      return q != nullptr ? q->numParams() : kFail;
    }
    case FF_GET_PARAMETER_NAME: {
      const CFFGLPlugin* q = query();
      const FFGLParamRecord* record = q != nullptr ? q->paramRecord(number(input)) : nullptr;
      // The answer is an address, so failure is kNull rather than kFail.
      return record != nullptr ? addressOf(record->name.c_str()) : kNull;
    }
    case FF_GET_PARAMETER_DEFAULT: {
      const CFFGLPlugin* q = query();
      const FFGLParamRecord* record = q != nullptr ? q->paramRecord(number(input)) : nullptr;
      if (record == nullptr) return kFail;
      // Text parameters answer the default string's address; number parameters answer float bits,
      // so a default of 0.5f gives 0x3F000000.
      return ffIsTextType(record->hostType) ? addressOf(record->defaultText.c_str())
                                            : floatBits(record->defaultValue);
    }
    case FF_GET_PLUGIN_CAPS: {
      const CFFGLPlugin* q = query();
      return q != nullptr ? q->capability(number(input)) : kFail;
    }
    case FF_GET_PARAMETER_TYPE: {
      const CFFGLPlugin* q = query();
      const FFGLParamRecord* record = q != nullptr ? q->paramRecord(number(input)) : nullptr;
      return record != nullptr ? record->hostType : kFail;
    }
    case FF_GET_PARAMETER_USAGE: {
      const CFFGLPlugin* q = query();
      const FFGLParamRecord* record = q != nullptr ? q->paramRecord(number(input)) : nullptr;
      return record != nullptr ? record->usage : kFail;
    }
    case FF_GET_PLUGIN_SHORT_NAME: {
      CFFGLPlugin* q = query();
      // Not const: getShortName is called on a non-const instance.
      return q != nullptr ? addressOf(q->getShortName()) : kNull;
    }
    case FF_GET_RANGE: {
      auto* range = pointerFrom<RangeStruct>(input);
      const CFFGLPlugin* q = query();
      if (range == nullptr || q == nullptr) return kFail;
      // The index comes from the struct, not from input, so number() does not apply.
      const FFGLParamRecord* record = q->paramRecord(range->parameterNumber);
      // An unknown parameter still succeeds, with the range 0 to 1.
      range->min = record != nullptr ? record->min : 0.0f;
      range->max = record != nullptr ? record->max : 1.0f;
      return FF_SUCCESS;
    }
    case FF_GET_THUMBNAIL: {
      auto* thumbnail = pointerFrom<GetThumbnailStruct>(input);
      if (thumbnail == nullptr) return kFail;
      // Width and height are zeroed before the failure so a host that reads them anyway sees an
      // empty thumbnail.
      thumbnail->width = 0;
      thumbnail->height = 0;
      return kFail;  // no thumbnail
    }
    case FF_GET_NUM_FILE_PARAMETER_EXTENSIONS:
      // No file parameters: zero extensions, but only once a query instance exists.
      return query() != nullptr ? 0 : kFail;
    case FF_GET_FILE_PARAMETER_EXTENSION:
      return kNull;
    case FF_GET_NUM_ELEMENT_SEPARATORS:
      return 0;
    case FF_GET_SEPARATOR_ELEMENT_INDEX:
      return kFail;
    case FF_GET_PARAMETER_GROUP: {
      auto* request = pointerFrom<GetParameterGroupStruct>(input);
      // A null request fails without calling query(), so it never causes the query instance to be
      // made.
      const CFFGLPlugin* q = request != nullptr ? query() : nullptr;
      if (q == nullptr) return kFail;
      return copyName(request, q->paramRecord(request->parameterNumber), &FFGLParamRecord::group);
    }

    // --- element and visibility queries: the named instance, else the query instance -------------
    case FF_GET_NUM_PARAMETER_ELEMENTS: {
      // Id 0 asks the query instance; any other id uses the resolved instance, which is null for a
      // dead id.
      const CFFGLPlugin* source = givenElseQuery(id, instance);
      const FFGLParamRecord* record =
          source != nullptr ? source->paramRecord(number(input)) : nullptr;
      // The element count is the answer; a parameter without elements answers 0.
      return record != nullptr ? record->elements.size() : kFail;
    }
    case FF_GET_PARAM_ELEMENT_NAME:
    case FF_GET_PARAM_ELEMENT_VALUE: {
      // Both codes share one lookup and differ only in which field they return and how they fail.
      const bool wantsName = code == FF_GET_PARAM_ELEMENT_NAME;
      const auto* request = pointerFrom<const GetParameterElementStruct>(input);
      const CFFGLPlugin* source = request != nullptr ? givenElseQuery(id, instance) : nullptr;
      const FFGLParamRecord* record =
          source != nullptr ? source->paramRecord(request->parameterNumber) : nullptr;
      // Record is non-null only when request was, so reading elementNumber follows from the first
      // test; elementNumber 3 on a 3-element list fails.
      if (record == nullptr || request->elementNumber >= record->elements.size()) {
        return wantsName ? kNull : kFail;
      }
      const FFGLParamElement& element = record->elements[request->elementNumber];
      return wantsName ? addressOf(element.name.c_str()) : floatBits(element.value);
    }
    case FF_GET_PARAMETER_VISIBILITY: {
      const CFFGLPlugin* source = givenElseQuery(id, instance);
      const FFGLParamRecord* record =
          source != nullptr ? source->paramRecord(number(input)) : nullptr;
      if (record == nullptr) return kFail;
      // 1 for visible, 0 for hidden.
      return record->visible ? 1u : 0u;
    }
    default:
      break;
  }

  // --- codes that need an instance
  // -----------------------------------------------------------------
  switch (code) {
    case FF_GET_PARAMETER_DISPLAY:
    case FF_SET_PARAMETER:
    case FF_GET_PARAMETER:
    case FF_GET_INPUT_STATUS:
    case FF_PROCESS_OPENGL:
    case FF_DEINSTANTIATE_GL:
    case FF_SET_TIME:
    case FF_CONNECT:
    case FF_DISCONNECT:
    case FF_RESIZE:
    case FF_SET_PARAM_ELEMENT_VALUE:
    case FF_SET_BEATINFO:
    case FF_SET_HOSTINFO:
    case FF_SET_SAMPLERATE:
    case FF_GET_PARAMETER_EVENTS:
    case FF_ENABLE_PLUGIN_CAP:
    case FF_GET_PARAMETER_DISPLAY_NAME:
      // An id never handed out, or already deinstantiated, names nothing.
      if (instance == nullptr) return kFail;
      break;
    default:
      return kFail;  // 1, 3, 11, 12, 14, 24 to 30, 52 and above: not supported
  }

  // From here on instance is non-null, since the second switch returned kFail otherwise.
  switch (code) {
    case FF_GET_PARAMETER_DISPLAY:
      // The returned pointer goes to the host untested; a null answer reaches it as 0.
      return addressOf(instance->getParameterDisplay(number(input)));
    case FF_SET_PARAMETER: {
      const auto* request = pointerFrom<const SetParameterStruct>(input);
      if (request == nullptr) return kFail;
      // The type comes from the query instance's record; value is then read either as a string
      // address or as float bits.
      if (isTextParam(request->parameterNumber)) {
        return instance->setTextParameter(request->parameterNumber,
                                          pointerFrom<const char>(request->value));
      }
      // Only the low 32 bits hold the float: a value of 0x3F800000 sets 1.0.
      const float value = std::bit_cast<float>(static_cast<std::uint32_t>(request->value));
      return instance->setFloatParameter(request->parameterNumber, value);
    }
    case FF_GET_PARAMETER: {
      const std::uint32_t index = number(input);
      if (isTextParam(index)) return addressOf(instance->getTextParameter(index));
      return floatBits(instance->getFloatParameter(index));
    }
    case FF_GET_INPUT_STATUS:
      return instance->getInputStatus(number(input));
    case FF_PROCESS_OPENGL: {
      const auto* frame = pointerFrom<const ProcessOpenGLStruct>(input);
      if (frame == nullptr) return kFail;
      // A host that never sends FF_CONNECT gets connect() before its first frame; the flag then
      // keeps later frames from connecting again until FF_DISCONNECT.
      if (!instance->connected) {
        instance->connect();
        instance->connected = true;
      }
      return instance->processFrame(frame);
    }
    case FF_DEINSTANTIATE_GL:
      // The instance is not touched after this call; its answer is returned directly.
      return deinstantiateGl(instance);
    case FF_SET_TIME: {
      const auto* seconds = pointerFrom<const double>(input);
      if (seconds == nullptr) return kFail;
      // The time arrives through a pointer to a double, not in input itself.
      return instance->setTime(*seconds);
    }
    case FF_CONNECT:
      // connect() runs even when already connected; the flag only governs the automatic connect in
      // FF_PROCESS_OPENGL.
      instance->connect();
      instance->connected = true;
      return FF_SUCCESS;
    case FF_DISCONNECT:
      instance->disconnect();
      instance->connected = false;
      return FF_SUCCESS;
    case FF_RESIZE: {
      const auto* viewport = pointerFrom<const FFGLViewportStruct>(input);
      if (viewport == nullptr) return kFail;
      return instance->resize(*viewport);
    }
    case FF_SET_PARAM_ELEMENT_VALUE: {
      const auto* request = pointerFrom<const SetParameterElementValueStruct>(input);
      if (request == nullptr) return kFail;
      // The instance's bool answer is mapped onto FF_SUCCESS or kFail.
      return instance->setParamElementValue(request->parameterNumber, request->elementNumber,
                                            request->newParameterValue)
                 ? FF_SUCCESS
                 : kFail;
    }
    case FF_SET_BEATINFO: {
      const auto* beat = pointerFrom<const SetBeatinfoStruct>(input);
      if (beat == nullptr) return kFail;
      instance->setBeatInfo(beat->bpm, beat->barPhase);
      return FF_SUCCESS;
    }
    case FF_SET_HOSTINFO: {
      const auto* host = pointerFrom<const SetHostinfoStruct>(input);
      if (host == nullptr) return kFail;
      instance->setHostInfo(host->hostName, host->hostVersion);
      return FF_SUCCESS;
    }
    case FF_SET_SAMPLERATE:
      // The rate is taken from the low 32 bits like any other number.
      instance->setSampleRate(number(input));
      return FF_SUCCESS;
    case FF_GET_PARAMETER_EVENTS: {
      auto* request = pointerFrom<GetParamEventsStruct>(input);
      if (request == nullptr) return kFail;
      // Two steps: a null events buffer asks how many events are pending; a buffer with numEvents
      // slots is filled, and numEvents is overwritten with how many were taken.
      request->numEvents = request->events == nullptr
                               ? instance->pendingEventCount()
                               : instance->takeEvents(request->events, request->numEvents);
      return FF_SUCCESS;
    }
    case FF_ENABLE_PLUGIN_CAP:
      return kFail;  // nothing can be enabled
    case FF_GET_PARAMETER_DISPLAY_NAME: {
      auto* request = pointerFrom<GetParameterGroupStruct>(input);
      if (request == nullptr) return kFail;
      // Copied the same way as a group name, but from the running instance's record rather than
      // the query instance's.
      return copyName(request, instance->paramRecord(request->parameterNumber),
                      &FFGLParamRecord::displayName);
    }
    // Each code the second switch lets through has a case above, so this answer is reached only if
    // the two lists differ.
    default:
      return kFail;
  }
}

}  // namespace

std::uint64_t plugMain(std::uint32_t code, std::uint64_t input, std::uint64_t instance) {
  try {
    // The id is resolved once; dispatch gets both the raw id, to tell id 0 from a dead id, and the
    // resolved instance.
    return dispatch(code, input, instance, liveInstance(instance));
  } catch (...) {
    // Only an allocation failure can get here; nothing may unwind into the host.
    return kFail;
  }
}

void setLogCallback(FFGLLogCallback sink) {
  // Process-wide: the latest call replaces the sink for every instance.
  setHostLogSink(sink);
}

}  // namespace fx
