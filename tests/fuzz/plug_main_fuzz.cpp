// libFuzzer target: sequences of plugMain calls as a hostile or sloppy host makes them, on a real
// headless context. Each input is a script of calls: any function code, numbers with garbage in the
// upper bits, NaN and infinite values, arbitrary text bytes, viewports from 0 to 0xFFFFFFFF, ids
// that are alive, 0 or already deinstantiated. Every address handed over points into a buffer the
// harness owns and is as large as the record says. The host draws with its own vertex array and
// scissor box, and before some calls leaves state a host may leave (sampler objects, a line
// polygon mode, another box, a pending GL error). After every call the host's GL state must be
// exactly what it was; anything else, and any sanitizer report, is a finding.
//
// Speed: frames are small (the host framebuffer is 64 x 48, viewports mostly below 160 px, one in
// 64 up to 4096 and one in 64 anything), and an instance the harness makes before the first input
// and keeps to the end holds the context's program set, so the inputs' instantiations share it
// and compile nothing (the inputs cannot name that instance; the last user's release of a set is
// the plug-in tier's to check).
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include "host/headless_gl.h"
#include "host/host_state.h"
#include "platform/ffgl_types.h"
#include "shell/ffgl/plug_main.h"

namespace {

constexpr int kHostWidth = 64;
constexpr int kHostHeight = 48;
constexpr int kMaxCalls = 48;
// Instantiations (shader builds) and frames cost most: a few per input keep the run fast.
constexpr int kMaxFrames = 4;
constexpr int kMaxInstantiations = 2;
constexpr std::size_t kMaxLive = 2;

fx::host::HeadlessGl* gl = nullptr;
fx::host::HostState host;  // the clean host: its own vertex array and scissor box
unsigned hostSampler = 0;
std::uint64_t residentInstance = 0;  // made before the first input, kept to the end

void logSink(const char* text) {
  // Read the whole message: a bad pointer or a missing terminator shows up here.
  volatile std::size_t length = std::strlen(text);
  (void)length;
}

void requireHostState(const fx::host::HostState& expected, std::uint32_t code) {
  const std::string differences = fx::host::describeHostState(expected);
  if (differences.empty()) return;
  std::fprintf(stderr, "host state differs after code %u:\n%s\n", code, differences.c_str());
  std::abort();
}

void requireCleanHostState(std::uint32_t code) {
  requireHostState(host, code);
}

// Leaves one piece of state a host may leave behind before a call, and returns the state the
// host then expects back.
fx::host::HostState leaveLeftover(FuzzedDataProvider& in) {
  fx::host::HostState odd = host;
  switch (in.ConsumeIntegralInRange<int>(0, 7)) {
    case 0: {
      const auto unit =
          in.ConsumeIntegralInRange<unsigned>(0, fx::host::HostState::kSamplerUnits - 1);
      glBindSampler(unit, hostSampler);
      odd.samplers[unit] = hostSampler;
      break;
    }
    case 1:
      glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
      odd.polygonMode = GL_LINE;
      break;
    case 2:
      glScissor(3, 5, 17, 11);
      odd.scissorBox[0] = 3;
      odd.scissorBox[1] = 5;
      odd.scissorBox[2] = 17;
      odd.scissorBox[3] = 11;
      break;
    case 3:
      glEnable(0xFFFF);
      odd.pendingError = GL_INVALID_ENUM;
      break;
    default:
      break;  // most calls meet the clean host
  }
  return odd;
}

// The buffers of one call, all owned here and sized as the records claim.
struct CallBuffers {
  FFGLViewportStruct viewport{};
  SetParameterStruct setParameter{};
  std::string text;  // text parameter values and host names, zero-terminated by std::string
  std::string text2;
  ProcessOpenGLStruct frame{};
  FFGLTextureStruct texture{};
  FFGLTextureStruct* textures[1] = {&texture};
  double seconds = 0.0;
  GetParameterElementStruct element{};
  SetParameterElementValueStruct elementValue{};
  SetBeatinfoStruct beat{};
  SetHostinfoStruct hostInfo{};
  RangeStruct range{};
  GetThumbnailStruct thumbnail{};
  GetIndexedNumberStruct indexed{};
  ParamEventStruct events[16] = {};
  GetParamEventsStruct eventRequest{};
  char name[64] = {};
  GetParameterGroupStruct group{};
};

std::uint64_t address(const void* p) {
  return reinterpret_cast<std::uint64_t>(p);
}

// A parameter index: mostly in range, sometimes anything.
std::uint32_t parameterIndex(FuzzedDataProvider& in) {
  return in.ConsumeBool() ? in.ConsumeIntegralInRange<std::uint32_t>(0, 47)
                          : in.ConsumeIntegral<std::uint32_t>();
}

// A float from raw bits: NaN, infinities and denormals included.
float anyFloat(FuzzedDataProvider& in) {
  const std::uint32_t bits = in.ConsumeIntegral<std::uint32_t>();
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// Mostly small, so frames stay cheap on the software renderer (a field rebuild at 4096 px costs
// seconds there); one in 64 is up to 4096, one in 64 anything at all (beyond the driver's largest
// texture: refused) and one in 16 is 0.
std::uint32_t anyExtent(FuzzedDataProvider& in) {
  const int pick = in.ConsumeIntegralInRange<int>(0, 63);
  if (pick == 0) return in.ConsumeIntegralInRange<std::uint32_t>(1, 4096);
  if (pick == 1) return in.ConsumeIntegral<std::uint32_t>();
  if (pick < 6) return 0;
  return in.ConsumeIntegralInRange<std::uint32_t>(1, 160);
}

// Fills the record `code` reads and returns plugMain's input value for it.
std::uint64_t inputFor(std::uint32_t code, FuzzedDataProvider& in, CallBuffers& b) {
  // Hosts leave garbage in the upper half of number inputs.
  const std::uint64_t garbage = static_cast<std::uint64_t>(in.ConsumeIntegral<std::uint32_t>())
                                << 32;
  switch (code) {
    case FF_INSTANTIATE_GL:
    case FF_RESIZE:
      b.viewport = {in.ConsumeIntegral<std::uint32_t>() & 0xFF,
                    in.ConsumeIntegral<std::uint32_t>() & 0xFF, anyExtent(in), anyExtent(in)};
      return in.ConsumeIntegralInRange<int>(0, 15) == 0 ? 0 : address(&b.viewport);
    case FF_SET_PARAMETER:
      b.setParameter.parameterNumber = parameterIndex(in);
      b.setParameter.pad = in.ConsumeIntegral<std::uint32_t>();
      if (in.ConsumeBool()) {
        // Text parameters take an address; number parameters only look at the low 32 bits of
        // this one, so either kind of parameter may receive it.
        b.text = in.ConsumeRandomLengthString(300);
        b.setParameter.value =
            in.ConsumeIntegralInRange<int>(0, 7) == 0 ? 0 : address(b.text.c_str());
        if (b.setParameter.parameterNumber > 1) b.setParameter.parameterNumber %= 2;
      } else {
        b.setParameter.value = garbage | std::bit_cast<std::uint32_t>(anyFloat(in));
        if (b.setParameter.parameterNumber < 2) b.setParameter.parameterNumber += 2;
      }
      return address(&b.setParameter);
    case FF_PROCESS_OPENGL:
      b.texture = {anyExtent(in), anyExtent(in), anyExtent(in), anyExtent(in), 0};
      b.frame.numInputTextures = in.ConsumeIntegralInRange<std::uint32_t>(0, 1);
      b.frame.inputTextures = in.ConsumeBool() ? b.textures : nullptr;
      b.frame.hostFbo = gl->framebuffer();
      return address(&b.frame);
    case FF_SET_TIME:
      b.seconds = in.ConsumeFloatingPoint<double>();
      if (in.ConsumeIntegralInRange<int>(0, 7) == 0) {
        const std::uint64_t bits = in.ConsumeIntegral<std::uint64_t>();
        std::memcpy(&b.seconds, &bits, sizeof bits);
      }
      return in.ConsumeIntegralInRange<int>(0, 15) == 0 ? 0 : address(&b.seconds);
    case FF_GET_PARAM_ELEMENT_NAME:
    case FF_GET_PARAM_ELEMENT_VALUE:
      b.element = {parameterIndex(in), in.ConsumeIntegralInRange<std::uint32_t>(0, 40)};
      return address(&b.element);
    case FF_SET_PARAM_ELEMENT_VALUE:
      b.elementValue = {parameterIndex(in), in.ConsumeIntegral<std::uint32_t>() % 8, anyFloat(in)};
      return address(&b.elementValue);
    case FF_SET_BEATINFO:
      b.beat = {anyFloat(in), anyFloat(in)};
      return address(&b.beat);
    case FF_SET_HOSTINFO:
      b.text = in.ConsumeRandomLengthString(64);
      b.text2 = in.ConsumeRandomLengthString(64);
      b.hostInfo = {in.ConsumeBool() ? b.text.c_str() : nullptr,
                    in.ConsumeBool() ? b.text2.c_str() : nullptr};
      return address(&b.hostInfo);
    case FF_GET_RANGE:
      b.range = {parameterIndex(in), 0.0f, 0.0f};
      return address(&b.range);
    case FF_GET_THUMBNAIL:
      b.thumbnail = {in.ConsumeIntegral<std::uint32_t>(), in.ConsumeIntegral<std::uint32_t>(),
                     nullptr};
      return address(&b.thumbnail);
    case FF_GET_FILE_PARAMETER_EXTENSION:
    case FF_GET_SEPARATOR_ELEMENT_INDEX:
      b.indexed = {parameterIndex(in), in.ConsumeIntegral<std::uint32_t>()};
      return address(&b.indexed);
    case FF_GET_PARAMETER_EVENTS:
      b.eventRequest.numEvents = in.ConsumeIntegralInRange<std::uint32_t>(0, 16);
      b.eventRequest.events = in.ConsumeBool() ? b.events : nullptr;
      return address(&b.eventRequest);
    case FF_GET_PARAMETER_GROUP:
    case FF_GET_PARAMETER_DISPLAY_NAME:
      b.group.parameterNumber = parameterIndex(in);
      b.group.memory = in.ConsumeBool() ? b.name : nullptr;
      b.group.memorySize = in.ConsumeIntegralInRange<std::uint32_t>(0, sizeof b.name);
      return address(&b.group);
    default:
      // Every other code takes a number (or nothing): anything goes.
      return garbage | in.ConsumeIntegral<std::uint32_t>();
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  gl = new fx::host::HeadlessGl();  // lives to process exit, like the driver
  if (!gl->create(kHostWidth, kHostHeight)) {
    std::fprintf(stderr, "no headless GL context: %s\n", gl->error().c_str());
    std::abort();
  }
  host.framebuffer = gl->framebuffer();
  host.viewport[2] = kHostWidth;
  host.viewport[3] = kHostHeight;
  host.scissorBox[2] = kHostWidth;
  host.scissorBox[3] = kHostHeight;
  glGenVertexArrays(1, &host.vertexArray);
  glGenSamplers(1, &hostSampler);
  glSamplerParameteri(hostSampler, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glSamplerParameteri(hostSampler, GL_TEXTURE_WRAP_S, GL_REPEAT);
  fx::host::applyHostState(host);
  // The resident instance: the context's programs are built here, once. It goes at exit, with
  // the context still current, before the leak check.
  FFGLViewportStruct viewport{0, 0, kHostWidth, kHostHeight};
  residentInstance = fx::plugMain(FF_INSTANTIATE_GL, reinterpret_cast<std::uint64_t>(&viewport), 0);
  if (residentInstance == FF_FAIL || residentInstance == 0) {
    std::fprintf(stderr, "the resident instance could not be made\n");
    std::abort();
  }
  requireCleanHostState(FF_INSTANTIATE_GL);
  std::atexit([] { fx::plugMain(FF_DEINSTANTIATE_GL, 0, residentInstance); });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  std::vector<std::uint64_t> live;
  std::vector<std::uint64_t> stale;
  int frames = 0;
  int instantiations = 0;
  for (int call = 0; call < kMaxCalls && in.remaining_bytes() > 0; ++call) {
    if (in.ConsumeIntegralInRange<int>(0, 31) == 0) {
      fx::setLogCallback(in.ConsumeBool() ? &logSink : nullptr);
      continue;
    }
    // Codes 0 to 60: every defined code and some that are not.
    std::uint32_t code = in.ConsumeIntegralInRange<std::uint32_t>(0, 60);
    if (code == FF_PROCESS_OPENGL && ++frames > kMaxFrames) code = FF_GET_PARAMETER;
    if (code == FF_INSTANTIATE_GL &&
        (live.size() >= kMaxLive || ++instantiations > kMaxInstantiations)) {
      code = FF_GET_NUM_PARAMETERS;
    }

    std::uint64_t instance = 0;
    const int pick = in.ConsumeIntegralInRange<int>(0, 7);
    if (pick < 5 && !live.empty()) {
      instance = live[in.ConsumeIntegralInRange<std::size_t>(0, live.size() - 1)];
    } else if (pick == 5 && !stale.empty()) {
      instance = stale[in.ConsumeIntegralInRange<std::size_t>(0, stale.size() - 1)];
    }

    CallBuffers buffers;
    const std::uint64_t input = inputFor(code, in, buffers);
    const fx::host::HostState expected = leaveLeftover(in);
    const std::uint64_t answer = fx::plugMain(code, input, instance);
    requireHostState(expected, code);
    fx::host::applyHostState(host);

    if (code == FF_INSTANTIATE_GL && answer != FF_FAIL && answer != 0) {
      // Ids are never handed out twice: a host's stale id must not name the new instance.
      if (std::find(stale.begin(), stale.end(), answer) != stale.end()) {
        std::fprintf(stderr, "code 18 handed out the deinstantiated id %llu again\n",
                     static_cast<unsigned long long>(answer));
        std::abort();
      }
      live.push_back(answer);
    }
    if (code == FF_DEINSTANTIATE_GL && answer == FF_SUCCESS) {
      std::erase(live, instance);
      stale.push_back(instance);
    }
    // Texts the plug-in hands back must be readable and zero-terminated.
    if ((code == FF_GET_PARAMETER_NAME || code == FF_GET_PARAMETER_DISPLAY ||
         code == FF_GET_PLUGIN_SHORT_NAME || code == FF_GET_PARAM_ELEMENT_NAME) &&
        answer != 0 && answer != FF_FAIL) {
      logSink(reinterpret_cast<const char*>(answer));
    }
  }
  for (const std::uint64_t id : live) {
    if (fx::plugMain(FF_DEINSTANTIATE_GL, 0, id) != FF_SUCCESS) std::abort();
    requireCleanHostState(FF_DEINSTANTIATE_GL);
  }
  fx::plugMain(FF_DEINITIALISE, 0, 0);
  fx::setLogCallback(nullptr);
  return 0;
}
