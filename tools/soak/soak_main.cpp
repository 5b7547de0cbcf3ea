// plumora-soak: one instance for N frames, as a long show would run it. Every frame moves one
// random parameter (numbers across their range, options, toggles, texts), now and then the
// viewport changes; the picture goes into a float framebuffer. Reports GL errors and host-state
// differences after every call, NaN, infinite or out-of-range pixels, resident memory and the GL
// names alive, so a leak or a slow drift shows as a trend. The host draws with its own vertex
// array and scissor box and expects both back.
//
// Every --check frames the picture is compared with that of a fresh instance given the same
// parameters, both drawn with the ink and every time-driven look at rest (so the two clocks do not
// matter): a lost title, or fields spoilt by an earlier frame, shows as a lost picture.
//
//   plumora-soak [--frames N] [--size WxH] [--seed S] [--plugin PATH] [--report EVERY]
//                [--check EVERY]
//
// Ctrl-C (or SIGTERM) ends the run early after the current frame, with the full summary.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "host/headless_gl.h"
#include "host/host_state.h"
#include "host/plugin_module.h"
#include "platform/fixed_step.h"
#include "tools/soak/fast_path_check.h"

namespace {

volatile std::sig_atomic_t stopRequested = 0;

void requestStop(int) {
  stopRequested = 1;
}

struct Options {
  long frames = 20000;
  int width = 320;
  int height = 180;
  unsigned seed = 1;
  long reportEvery = 1000;
  long checkEvery = 300;
  std::string plugin;
};

// The picture's target: an RGBA32F texture in its own framebuffer, as a float pipeline host has.
struct FloatTarget {
  GLuint framebuffer = 0;
  GLuint texture = 0;
  int width = 0;
  int height = 0;

  bool make(int w, int h) {
    release();
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, w, h, 0, GL_RGBA, GL_FLOAT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    width = w;
    height = h;
    return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  }
  void release() {
    if (framebuffer != 0) glDeleteFramebuffers(1, &framebuffer);
    if (texture != 0) glDeleteTextures(1, &texture);
    framebuffer = texture = 0;
  }
};

long residentKiB() {
  long pages = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

double mib(long kib) {
  return static_cast<double>(kib) / 1024.0;
}

// GL names alive, of every kind (the plug-in's and the host's together). Drivers may hand out ever
// larger names instead of reusing freed ones, so the scan runs up to a name made just now.
long liveGlNames() {
  GLuint highest = 0, probe = 0;
  glGenTextures(1, &probe);
  highest = std::max(highest, probe);
  glDeleteTextures(1, &probe);
  glGenFramebuffers(1, &probe);
  highest = std::max(highest, probe);
  glDeleteFramebuffers(1, &probe);
  glGenBuffers(1, &probe);
  highest = std::max(highest, probe);
  glDeleteBuffers(1, &probe);
  glGenVertexArrays(1, &probe);
  highest = std::max(highest, probe);
  glDeleteVertexArrays(1, &probe);
  glGenRenderbuffers(1, &probe);
  highest = std::max(highest, probe);
  glDeleteRenderbuffers(1, &probe);
  probe = glCreateProgram();
  highest = std::max(highest, probe);
  glDeleteProgram(probe);
  long count = 0;
  for (GLuint name = 1; name < highest; ++name) {
    count += glIsTexture(name) + glIsFramebuffer(name) + glIsBuffer(name) + glIsVertexArray(name) +
             glIsProgram(name) + glIsShader(name) + glIsRenderbuffer(name);
  }
  return count;
}

const char* const kTexts[] = {"HIGH RISK",
                              "LAST CALL",
                              "",
                              "CAFÉ DÉJÀ",
                              "ÅÖÜÑ ÿ",
                              "NO REFUNDS",
                              "W W W W W W W W W W W W W W W W W W W W",
                              "\xC3",
                              "a",
                              "Tiếng Việt",
                              "?!#%&",
                              "  "};

bool parse(int argc, char** argv, Options& o) {
  // Options come in pairs: a name and its value.
  for (int i = 1; i < argc; i += 2) {
    const std::string arg = argv[i];
    const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
    if (value == nullptr) return false;
    if (arg == "--frames") {
      o.frames = std::atol(value);
    } else if (arg == "--size") {
      if (std::sscanf(value, "%dx%d", &o.width, &o.height) != 2) return false;
    } else if (arg == "--seed") {
      o.seed = static_cast<unsigned>(std::atol(value));
    } else if (arg == "--report") {
      o.reportEvery = std::atol(value);
    } else if (arg == "--check") {
      o.checkEvery = std::atol(value);
    } else if (arg == "--plugin") {
      o.plugin = value;
    } else {
      return false;
    }
  }
  return o.frames > 0 && o.width > 0 && o.height > 0 && o.reportEvery > 0 && o.checkEvery > 0;
}

// Parameters set to rest for the lost-picture check: no ink, no grain, no pulse, no flow, so the
// picture no longer depends on the instance's clock or beat history.
const char* const kAtRest[] = {"Splash Height", "Streams",    "Droplets",   "Wobble",
                               "Grain",         "Beat Pulse", "Flow Speed", "Gloss"};

std::uint32_t indexOf(const fx::host::PluginModule& module, const char* name) {
  for (std::uint32_t i = 0; i < module.parameterCount(); ++i) {
    const char* found = module.parameterName(i);
    if (found != nullptr && std::strcmp(found, name) == 0) return i;
  }
  return ~0u;
}

// Reads the target's picture as floats.
void readTarget(const FloatTarget& target, std::vector<float>& pixels) {
  pixels.resize(static_cast<std::size_t>(target.width) * static_cast<std::size_t>(target.height) *
                4);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, target.framebuffer);
  glReadPixels(0, 0, target.width, target.height, GL_RGBA, GL_FLOAT, pixels.data());
  glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
}

// Share of the pixels whose colour differs by more than a tenth in some channel.
double differingShare(const std::vector<float>& a, const std::vector<float>& b) {
  if (a.size() != b.size() || a.empty()) return 1.0;
  long differing = 0;
  for (std::size_t i = 0; i < a.size(); i += 4) {
    bool differs = false;
    for (std::size_t c = 0; c < 4; ++c) differs = differs || std::fabs(a[i + c] - b[i + c]) > 0.1f;
    differing += differs ? 1 : 0;
  }
  return static_cast<double>(differing) / static_cast<double>(a.size() / 4);
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (!parse(argc, argv, o)) {
    std::fprintf(stderr,
                 "usage: plumora-soak [--frames N] [--size WxH] [--seed S] [--plugin PATH] "
                 "[--report EVERY]\n");
    return 2;
  }
  if (o.plugin.empty()) {
    std::string self(4096, '\0');
    const ssize_t n = readlink("/proc/self/exe", self.data(), self.size() - 1);
    self.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    o.plugin = self.substr(0, self.rfind('/') + 1) + "Plumora.so";
  }
  // The animation advances 1/60 s per frame, and with a fixed step the plug-in builds every change
  // in its own frame: the picture check compares the frame after a change with a fresh instance's.
  setenv(fx::kFixedStepVariable, "0.016666667", 1);

  fx::host::HeadlessGl gl;
  if (!gl.create(16, 16)) {
    std::fprintf(stderr, "no headless GL context: %s\n", gl.error().c_str());
    return 1;
  }
  FloatTarget target;
  if (!target.make(o.width, o.height)) {
    std::fprintf(stderr, "the float framebuffer is incomplete\n");
    return 1;
  }
  fx::host::HostState host;
  host.framebuffer = target.framebuffer;
  host.viewport[2] = o.width;
  host.viewport[3] = o.height;
  host.scissorBox[2] = o.width;
  host.scissorBox[3] = o.height;
  glGenVertexArrays(1, &host.vertexArray);
  fx::host::applyHostState(host);

  fx::host::PluginModule module;
  if (!module.load(o.plugin)) {
    std::fprintf(stderr, "cannot load %s: %s\n", o.plugin.c_str(), module.error().c_str());
    return 1;
  }
  module.initialise();
  const long namesBefore = liveGlNames();
  std::uint64_t id = module.instantiate(FFGLViewportStruct{
      0, 0, static_cast<std::uint32_t>(o.width), static_cast<std::uint32_t>(o.height)});
  if (id == 0) {
    std::fprintf(stderr, "instantiation failed\n");
    return 1;
  }

  const auto paramCount = static_cast<std::uint32_t>(module.parameterCount());
  std::mt19937 random(o.seed);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  long stateDifferences = 0, refusedCalls = 0, badPixels = 0, sizeChanges = 0;
  long pictureChecks = 0, lostPictures = 0;
  double worstShare = 0.0;
  std::vector<float> rested, fresh;
  long residentAfterFirst = 0, namesAfterFirst = 0, peakResident = 0;
  std::vector<float> pixels;
  const auto start = std::chrono::steady_clock::now();
  auto check = [&](const char* after, long frame) {
    const std::string differences = fx::host::describeHostState(host);
    if (differences.empty()) return;
    if (++stateDifferences <= 10) {
      std::fprintf(stderr, "frame %ld, after %s:\n%s\n", frame, after, differences.c_str());
    }
  };

  plumora::soak::FastPathCheck fastPath;
  std::signal(SIGINT, &requestStop);
  std::signal(SIGTERM, &requestStop);
  long framesDone = 0;
  for (long frame = 0; frame < o.frames && stopRequested == 0; ++frame) {
    // One random parameter per frame, in its own range (sometimes just outside it).
    const std::uint32_t index = static_cast<std::uint32_t>(random() % paramCount);
    const std::uint64_t type = module.parameterType(index);
    bool accepted = true;
    if (type == FF_TYPE_TEXT) {
      accepted = module.setParameterText(id, index, kTexts[random() % std::size(kTexts)]);
    } else {
      float min = 0.0f, max = 1.0f;
      module.parameterRange(index, min, max);
      float value = min + (max - min) * unit(random);
      if (random() % 50 == 0) value = random() % 2 ? min - 1.0f : max + 1.0f;
      accepted = module.setParameter(id, index, value);
    }
    refusedCalls += accepted ? 0 : 1;
    check("a parameter change", frame);

    // Now and then another size, as when the host's composition changes.
    if (frame > 0 && random() % 500 == 0) {
      static const int kSizes[][2] = {{320, 180}, {256, 256}, {480, 270}, {200, 120},
                                      {1, 1},     {640, 360}, {97, 203}};
      const int* size = kSizes[random() % std::size(kSizes)];
      if (!target.make(size[0], size[1])) {
        std::fprintf(stderr, "the float framebuffer is incomplete at %dx%d\n", size[0], size[1]);
        return 1;
      }
      host.framebuffer = target.framebuffer;
      host.viewport[2] = size[0];
      host.viewport[3] = size[1];
      host.scissorBox[2] = size[0];
      host.scissorBox[3] = size[1];
      fx::host::applyHostState(host);
      refusedCalls +=
          module.resize(id, FFGLViewportStruct{0, 0, static_cast<std::uint32_t>(size[0]),
                                               static_cast<std::uint32_t>(size[1])})
              ? 0
              : 1;
      check("a resize", frame);
      ++sizeChanges;
    }

    module.setBeat(id, 120.0f, std::fmod(static_cast<float>(frame) / 120.0f, 1.0f));
    module.setTime(id, static_cast<double>(frame) / 60.0);
    if (!module.processFrame(id, target.framebuffer)) ++refusedCalls;
    check("a frame", frame);

    pixels.resize(static_cast<std::size_t>(target.width) * static_cast<std::size_t>(target.height) *
                  4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, target.framebuffer);
    glReadPixels(0, 0, target.width, target.height, GL_RGBA, GL_FLOAT, pixels.data());
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    for (const float v : pixels) {
      if (!std::isfinite(v) || v < 0.0f || v > 1.0f) ++badPixels;
    }
    while (glGetError() != GL_NO_ERROR) {
    }
    fastPath.sample(module, id, frame, target.width, target.height);

    if ((frame + 1) % o.checkEvery == 0) {
      // The soak instance at rest, then a fresh one with the same parameters at rest.
      std::vector<float> kept(paramCount, 0.0f);
      for (std::uint32_t i = 0; i < paramCount; ++i) {
        if (module.parameterType(i) != FF_TYPE_TEXT) kept[i] = module.getParameter(id, i);
      }
      for (const char* name : kAtRest) module.setParameter(id, indexOf(module, name), 0.0f);
      module.processFrame(id, target.framebuffer);
      check("the picture check's frame", frame);
      readTarget(target, rested);
      const std::uint64_t twin =
          module.instantiate(FFGLViewportStruct{0, 0, static_cast<std::uint32_t>(target.width),
                                                static_cast<std::uint32_t>(target.height)});
      if (twin != 0) {
        for (std::uint32_t i = 0; i < paramCount; ++i) {
          if (module.parameterType(i) == FF_TYPE_TEXT) {
            module.setParameterText(twin, i, module.getParameterText(id, i));
          } else {
            module.setParameter(twin, i, module.getParameter(id, i));
          }
        }
        module.processFrame(twin, target.framebuffer);
        readTarget(target, fresh);
        module.deinstantiate(twin);
        check("the fresh instance", frame);
        const double share = differingShare(rested, fresh);
        worstShare = std::max(worstShare, share);
        ++pictureChecks;
        if (share > 0.01 && ++lostPictures <= 10) {
          std::fprintf(stderr, "frame %ld: %.1f%% of the picture differs from a fresh instance's\n",
                       frame, 100.0 * share);
        }
      }
      for (std::uint32_t i = 0; i < paramCount; ++i) {
        if (module.parameterType(i) != FF_TYPE_TEXT) module.setParameter(id, i, kept[i]);
      }
      while (glGetError() != GL_NO_ERROR) {
      }
    }

    framesDone = frame + 1;
    const long resident = residentKiB();
    if (resident > peakResident) peakResident = resident;
    if (frame == 0) {
      residentAfterFirst = resident;
      namesAfterFirst = liveGlNames();
    }
    if ((frame + 1) % o.reportEvery == 0 || frame + 1 == o.frames) {
      const double seconds =
          std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      std::printf(
          "frame %7ld  %6.2f ms/frame  resident %7.1f MiB  GL names %4ld  state diffs %ld"
          "  bad pixel values %ld  refused %ld  lost pictures %ld/%ld\n",
          frame + 1, 1000.0 * seconds / static_cast<double>(frame + 1), mib(resident),
          liveGlNames(), stateDifferences, badPixels, refusedCalls, lostPictures, pictureChecks);
      std::fflush(stdout);
    }
  }

  fastPath.release();
  std::printf("  fast composite: %ld of %ld sampled frames differ from the general program\n",
              fastPath.differingFrames(), fastPath.checkedFrames());
  const long namesAtEnd = liveGlNames();
  module.deinstantiate(id);
  check("deinstantiation", framesDone);
  const long namesAfterRelease = liveGlNames();
  module.deinitialise();
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf(
      "soak: %ld frames in %.0f s, %ld size changes\n"
      "  host-state differences %ld, refused calls %ld, NaN/Inf/out-of-range values %ld\n"
      "  lost pictures %ld of %ld checks (largest differing share %.2f%%)\n"
      "  resident memory: %.1f MiB after frame 1, %.1f MiB peak, %.1f MiB at the end\n"
      "  GL names alive: %ld before instantiation, %ld after frame 1, %ld at the end, %ld after "
      "deinstantiation\n",
      framesDone, seconds, sizeChanges, stateDifferences, refusedCalls, badPixels, lostPictures,
      pictureChecks, 100.0 * worstShare, mib(residentAfterFirst), mib(peakResident),
      mib(residentKiB()), namesBefore, namesAfterFirst, namesAtEnd, namesAfterRelease);
  target.release();
  glDeleteVertexArrays(1, &host.vertexArray);
  const bool clean = stateDifferences == 0 && badPixels == 0 && lostPictures == 0 &&
                     namesAfterRelease == namesBefore && fastPath.differingFrames() == 0;
  return clean ? 0 : 1;
}
