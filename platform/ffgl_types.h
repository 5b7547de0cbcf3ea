// The FFGL 2.1 plug-in standard's function codes, result codes and the records a host passes
// through plugMain. Layouts are fixed by the standard (x86-64, little-endian); the static_asserts
// pin every offset a host relies on. Global namespace, as the standard names them.
#pragma once

#include <cstddef>
#include <cstdint>

// Hosts load the plug-in as a 64-bit module, and the layout checks below hold for that ABI. The
// browser build (32-bit WebAssembly) compiles the kit's classes but exchanges none of these records
// with a host, so the pointer-sized offsets are checked only where pointers are 8 bytes.
inline constexpr bool kFfglHostAbi = sizeof(void*) == 8;

// --- results -------------------------------------------------------------------------------------
inline constexpr std::uint32_t FF_SUCCESS = 0;
inline constexpr std::uint32_t FF_FAIL = 0xFFFFFFFFu;

// --- function codes ------------------------------------------------------------------------------
inline constexpr std::uint32_t FF_GET_INFO = 0;
inline constexpr std::uint32_t FF_DEINITIALISE = 2;
inline constexpr std::uint32_t FF_GET_NUM_PARAMETERS = 4;
inline constexpr std::uint32_t FF_GET_PARAMETER_NAME = 5;
inline constexpr std::uint32_t FF_GET_PARAMETER_DEFAULT = 6;
inline constexpr std::uint32_t FF_GET_PARAMETER_DISPLAY = 7;
inline constexpr std::uint32_t FF_SET_PARAMETER = 8;
inline constexpr std::uint32_t FF_GET_PARAMETER = 9;
inline constexpr std::uint32_t FF_GET_PLUGIN_CAPS = 10;
inline constexpr std::uint32_t FF_GET_EXTENDED_INFO = 13;
inline constexpr std::uint32_t FF_GET_PARAMETER_TYPE = 15;
inline constexpr std::uint32_t FF_GET_INPUT_STATUS = 16;
inline constexpr std::uint32_t FF_PROCESS_OPENGL = 17;
inline constexpr std::uint32_t FF_INSTANTIATE_GL = 18;
inline constexpr std::uint32_t FF_DEINSTANTIATE_GL = 19;
inline constexpr std::uint32_t FF_SET_TIME = 20;
inline constexpr std::uint32_t FF_CONNECT = 21;
inline constexpr std::uint32_t FF_DISCONNECT = 22;
inline constexpr std::uint32_t FF_RESIZE = 23;
inline constexpr std::uint32_t FF_GET_NUM_PARAMETER_ELEMENTS = 31;
inline constexpr std::uint32_t FF_GET_PARAMETER_USAGE = 32;
inline constexpr std::uint32_t FF_GET_PLUGIN_SHORT_NAME = 33;
inline constexpr std::uint32_t FF_INITIALISE_V2 = 34;
inline constexpr std::uint32_t FF_GET_PARAM_ELEMENT_NAME = 35;
inline constexpr std::uint32_t FF_GET_PARAM_ELEMENT_VALUE = 36;
inline constexpr std::uint32_t FF_SET_PARAM_ELEMENT_VALUE = 37;
inline constexpr std::uint32_t FF_SET_BEATINFO = 38;
inline constexpr std::uint32_t FF_SET_HOSTINFO = 39;
inline constexpr std::uint32_t FF_SET_SAMPLERATE = 40;
inline constexpr std::uint32_t FF_GET_RANGE = 41;
inline constexpr std::uint32_t FF_GET_THUMBNAIL = 42;
inline constexpr std::uint32_t FF_GET_NUM_FILE_PARAMETER_EXTENSIONS = 43;
inline constexpr std::uint32_t FF_GET_FILE_PARAMETER_EXTENSION = 44;
inline constexpr std::uint32_t FF_GET_PARAMETER_VISIBILITY = 45;
inline constexpr std::uint32_t FF_GET_PARAMETER_EVENTS = 46;
inline constexpr std::uint32_t FF_GET_NUM_ELEMENT_SEPARATORS = 47;
inline constexpr std::uint32_t FF_GET_SEPARATOR_ELEMENT_INDEX = 48;
inline constexpr std::uint32_t FF_ENABLE_PLUGIN_CAP = 49;
inline constexpr std::uint32_t FF_GET_PARAMETER_GROUP = 50;
inline constexpr std::uint32_t FF_GET_PARAMETER_DISPLAY_NAME = 51;

// --- capability numbers (code 10) ----------------------------------------------------------------
inline constexpr std::uint32_t FF_CAP_SET_TIME = 5;
inline constexpr std::uint32_t FF_CAP_MINIMUM_INPUT_FRAMES = 10;
inline constexpr std::uint32_t FF_CAP_MAXIMUM_INPUT_FRAMES = 11;
inline constexpr std::uint32_t FF_CAP_TOP_LEFT_TEXTURE_ORIENTATION = 16;

// --- plug-in types -------------------------------------------------------------------------------
inline constexpr std::uint32_t FF_EFFECT = 0;
inline constexpr std::uint32_t FF_SOURCE = 1;

// --- parameter host types ------------------------------------------------------------------------
inline constexpr std::uint32_t FF_TYPE_BOOLEAN = 0;
inline constexpr std::uint32_t FF_TYPE_EVENT = 1;
inline constexpr std::uint32_t FF_TYPE_RED = 2;
inline constexpr std::uint32_t FF_TYPE_GREEN = 3;
inline constexpr std::uint32_t FF_TYPE_BLUE = 4;
inline constexpr std::uint32_t FF_TYPE_STANDARD = 10;
inline constexpr std::uint32_t FF_TYPE_OPTION = 11;
inline constexpr std::uint32_t FF_TYPE_FILE = 14;
inline constexpr std::uint32_t FF_TYPE_TEXT = 100;

// True for the host types whose value is a text address rather than a number.
constexpr bool ffIsTextType(std::uint32_t hostType) {
  return hostType == FF_TYPE_TEXT || hostType == FF_TYPE_FILE;
}

// The label position an option's value stands for, the rule for every option and integer-valued
// parameter: value + 0.5, truncated toward zero (6.5 gives 7, -0.4 gives 0). A stray value beyond
// +-1e9 saturates there so the conversion stays defined; NaN gives 0. The sum is formed in double,
// where it is exact: in float 0.49999997 + 0.5 rounds up to 1.
constexpr int ffOptionPosition(float value) {
  const double shifted = static_cast<double>(value) + 0.5;
  if (!(shifted > -1e9)) return shifted < 0.0 ? -1000000000 : 0;
  return shifted < 1e9 ? static_cast<int>(shifted) : 1000000000;
}

// The name a parameter's host type goes by in listings ("number", "option", "toggle", ...):
// "other" for a type this list does not know.
constexpr const char* ffParamTypeName(std::uint32_t type) {
  switch (type) {
    case FF_TYPE_BOOLEAN:
      return "toggle";
    case FF_TYPE_EVENT:
      return "event";
    case FF_TYPE_RED:
      return "red";
    case FF_TYPE_GREEN:
      return "green";
    case FF_TYPE_BLUE:
      return "blue";
    case FF_TYPE_STANDARD:
      return "number";
    case FF_TYPE_OPTION:
      return "option";
    case FF_TYPE_FILE:
      return "file";
    case FF_TYPE_TEXT:
      return "text";
    default:
      return "other";
  }
}

// --- records -------------------------------------------------------------------------------------

// The host's viewport in pixels (codes 18 and 23).
struct FFGLViewportStruct {
  std::uint32_t x;
  std::uint32_t y;
  std::uint32_t width;
  std::uint32_t height;
};
static_assert(sizeof(FFGLViewportStruct) == 16);

// One input texture (code 17); width/height are the picture, hardware sizes the allocation.
struct FFGLTextureStruct {
  std::uint32_t width;
  std::uint32_t height;
  std::uint32_t hardwareWidth;
  std::uint32_t hardwareHeight;
  std::uint32_t handle;  // GL texture name
};
static_assert(sizeof(FFGLTextureStruct) == 20);

// The frame input of code 17.
struct ProcessOpenGLStruct {
  std::uint32_t numInputTextures;
  std::uint32_t pad;
  FFGLTextureStruct** inputTextures;
  std::uint32_t hostFbo;  // GL framebuffer the picture goes into
};
static_assert(offsetof(ProcessOpenGLStruct, inputTextures) == 8);
static_assert(!kFfglHostAbi || offsetof(ProcessOpenGLStruct, hostFbo) == 16);

// Code 8: a number in the low 4 bytes of `value` (an f32 bit pattern), or a text address.
struct SetParameterStruct {
  std::uint32_t parameterNumber;
  std::uint32_t pad;
  std::uint64_t value;
};
static_assert(offsetof(SetParameterStruct, value) == 8 && sizeof(SetParameterStruct) == 16);

// Codes 35 and 36.
struct GetParameterElementStruct {
  std::uint32_t parameterNumber;
  std::uint32_t elementNumber;
};
static_assert(sizeof(GetParameterElementStruct) == 8);

// Code 37.
struct SetParameterElementValueStruct {
  std::uint32_t parameterNumber;
  std::uint32_t elementNumber;
  float newParameterValue;
};
static_assert(sizeof(SetParameterElementValueStruct) == 12);

// Code 38: tempo in beats per minute and the position in the bar, 0 to 1.
struct SetBeatinfoStruct {
  float bpm;
  float barPhase;
};
static_assert(sizeof(SetBeatinfoStruct) == 8);

// Code 39: zero-terminated texts owned by the host.
struct SetHostinfoStruct {
  const char* hostName;
  const char* hostVersion;
};
static_assert(!kFfglHostAbi || sizeof(SetHostinfoStruct) == 16);

// Code 41: the plug-in writes min and max.
struct RangeStruct {
  std::uint32_t parameterNumber;
  float min;
  float max;
};
static_assert(sizeof(RangeStruct) == 12);

// Code 42.
struct GetThumbnailStruct {
  std::uint32_t width;
  std::uint32_t height;
  void* rgbaPixelBuffer;
};
static_assert(offsetof(GetThumbnailStruct, rgbaPixelBuffer) == 8);

// Codes 44 and 48.
struct GetIndexedNumberStruct {
  std::uint32_t parameterNumber;
  std::uint32_t number;
};
static_assert(sizeof(GetIndexedNumberStruct) == 8);

// One entry of code 46's answer.
struct ParamEventStruct {
  std::uint32_t parameterNumber;
  std::uint32_t pad;
  std::uint64_t eventFlags;
};
static_assert(sizeof(ParamEventStruct) == 16);

// Code 46: with a null `events` the plug-in writes how many parameters have pending events.
struct GetParamEventsStruct {
  std::uint32_t numEvents;
  std::uint32_t pad;
  ParamEventStruct* events;
};
static_assert(offsetof(GetParamEventsStruct, events) == 8);

// Codes 50 and 51: the plug-in copies a name into the host's buffer, without a terminating zero.
struct GetParameterGroupStruct {
  std::uint32_t parameterNumber;
  std::uint32_t pad;
  char* memory;
  std::uint32_t memorySize;
};
static_assert(offsetof(GetParameterGroupStruct, memory) == 8);
static_assert(!kFfglHostAbi || offsetof(GetParameterGroupStruct, memorySize) == 16);

// The information record (code 0).
struct PluginInfoStruct {
  std::uint32_t apiMajorVersion;
  std::uint32_t apiMinorVersion;
  char pluginUniqueId[4];  // not zero-terminated
  char pluginName[16];     // zero-padded
  std::uint32_t pluginType;
};
static_assert(offsetof(PluginInfoStruct, pluginUniqueId) == 8);
static_assert(offsetof(PluginInfoStruct, pluginName) == 12);
static_assert(offsetof(PluginInfoStruct, pluginType) == 28 && sizeof(PluginInfoStruct) == 32);

// The extended information record (code 13).
struct PluginExtendedInfoStruct {
  std::uint32_t pluginMajorVersion;
  std::uint32_t pluginMinorVersion;
  const char* description;
  const char* about;
  std::uint32_t extendedDataSize;
  const void* extendedDataBlock;
};
static_assert(offsetof(PluginExtendedInfoStruct, description) == 8);
static_assert(!kFfglHostAbi || offsetof(PluginExtendedInfoStruct, about) == 16);
static_assert(!kFfglHostAbi || offsetof(PluginExtendedInfoStruct, extendedDataSize) == 24);
static_assert(!kFfglHostAbi || offsetof(PluginExtendedInfoStruct, extendedDataBlock) == 32);
static_assert(!kFfglHostAbi || sizeof(PluginExtendedInfoStruct) == 40);

// The host's log function (SetLogCallback).
using FFGLLogCallback = void (*)(const char* message);
