// Frame cost of the built plug-in at 1920 x 1080 on the headless host, driven through plugMain:
// a steady frame, a frame that rebuilds the distance fields (the title alternates), and a trivial
// full-screen pass drawn by the host as the yardstick for the machine. glFinish after each, so the
// times are GPU (llvmpipe) work, not command submission. The steady frame also counts the heap
// allocations the module makes, through the replaced global operator new below; it must be 0.
#include <benchmark/benchmark.h>

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>

#include "host/headless_gl.h"
#include "host/plugin_module.h"

// ---- allocation counting ------------------------------------------------------------------------
// The executable exports these (ENABLE_EXPORTS), so the dlopen'ed module binds to them as well.
// Every form allocates with malloc and frees with free; GCC cannot see that pairing through the
// replaced operators and would warn about it.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

namespace {

std::atomic<bool> countAllocations{false};
std::atomic<long> allocationCount{0};

void* allocate(std::size_t size, std::size_t alignment) {
  if (countAllocations.load(std::memory_order_relaxed)) {
    allocationCount.fetch_add(1, std::memory_order_relaxed);
  }
  if (size == 0) {
    size = 1;
  }
  if (alignment <= alignof(std::max_align_t)) {
    return std::malloc(size);
  }
  return std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
}

}  // namespace

void* operator new(std::size_t size) {
  if (void* p = allocate(size, 0)) {
    return p;
  }
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
  return operator new(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return allocate(size, 0);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return allocate(size, 0);
}
void* operator new(std::size_t size, std::align_val_t alignment) {
  if (void* p = allocate(size, static_cast<std::size_t>(alignment))) {
    return p;
  }
  throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
  return operator new(size, alignment);
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
  std::free(p);
}

namespace {

constexpr int kWidth = 1920;  // px
constexpr int kHeight = 1080;
constexpr std::uint32_t kLine1 = 0;  // index of "Line 1"

// The host side of every benchmark: one context, the module and one instance, made once.
struct Session {
  fx::host::HeadlessGl gl;
  fx::host::PluginModule module;
  std::uint64_t instance = 0;
  std::string error;

  Session() {
    // Fixed time step, read by the module once per process: frames are reproducible.
    setenv("ZARUV_FIXED_DT", "0.016666667", 1);
    if (!gl.create(kWidth, kHeight)) {
      error = "no GL context: " + gl.error();
      return;
    }
    if (!module.load(PLUMORA_MODULE_PATH)) {
      error = "module: " + module.error();
      return;
    }
    module.initialise();
    // The counter must see the module's allocations, or a 0 below would prove nothing: making an
    // instance certainly allocates (parameter table, texts).
    const FFGLViewportStruct viewport{0, 0, kWidth, kHeight};
    allocationCount = 0;
    countAllocations = true;
    const std::uint64_t probe = module.instantiate(viewport);
    countAllocations = false;
    if (probe == 0 || allocationCount.load() == 0) {
      error = "allocation counter does not see the module";
      return;
    }
    module.deinstantiate(probe);
    instance = module.instantiate(viewport);
    if (instance == 0) {
      error = "instantiation failed";
    }
  }

  ~Session() {
    if (instance != 0) {
      module.deinstantiate(instance);
    }
    if (module.loaded()) {
      module.deinitialise();
    }
  }

  void frame() {
    glViewport(0, 0, kWidth, kHeight);
    module.processFrame(instance, gl.framebuffer());
  }
};

Session& session() {
  static Session s;
  return s;
}

void BM_SteadyFrame(benchmark::State& state) {
  Session& s = session();
  if (!s.error.empty()) {
    state.SkipWithError(s.error.c_str());
    return;
  }
  for (int i = 0; i < 3; ++i) {  // the first frame rebuilds the fields; warm the caches
    s.frame();
  }
  glFinish();
  long allocations = 0;
  for (auto _ : state) {
    allocationCount = 0;
    countAllocations = true;
    s.frame();
    countAllocations = false;
    allocations += allocationCount.load();
    glFinish();
  }
  state.counters["allocs_per_frame"] =
      benchmark::Counter(double(allocations), benchmark::Counter::kAvgIterations);
  if (allocations != 0) {
    state.SkipWithError("a steady frame allocated on the heap");
  }
}

void BM_RebuildFrame(benchmark::State& state) {
  Session& s = session();
  if (!s.error.empty()) {
    state.SkipWithError(s.error.c_str());
    return;
  }
  const char* titles[2] = {"HIGH RISK", "HIGH RISE"};
  int which = 0;
  for (auto _ : state) {
    which ^= 1;
    s.module.setParameterText(s.instance, kLine1, titles[which]);
    s.frame();
    glFinish();
  }
  s.module.setParameterText(s.instance, kLine1, "HIGH RISK");
}

// The cheapest full-screen pass the machine can draw at this size: the yardstick for the others.
void BM_TrivialFullscreenPass(benchmark::State& state) {
  Session& s = session();
  if (!s.error.empty()) {
    state.SkipWithError(s.error.c_str());
    return;
  }
  const char* vertex =
      "#version 410 core\n"
      "out vec2 vUV;\n"
      "void main() {\n"
      "  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));\n"
      "  vUV = p;\n"
      "  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);\n"
      "}\n";
  const char* fragment =
      "#version 410 core\n"
      "in vec2 vUV;\n"
      "out vec4 fragColor;\n"
      "void main() { fragColor = vec4(vUV, 0.5, 1.0); }\n";
  GLuint stages[2] = {glCreateShader(GL_VERTEX_SHADER), glCreateShader(GL_FRAGMENT_SHADER)};
  glShaderSource(stages[0], 1, &vertex, nullptr);
  glShaderSource(stages[1], 1, &fragment, nullptr);
  GLuint program = glCreateProgram();
  for (GLuint stage : stages) {
    glCompileShader(stage);
    glAttachShader(program, stage);
  }
  glLinkProgram(program);
  GLuint vao = 0;
  glGenVertexArrays(1, &vao);

  glBindFramebuffer(GL_FRAMEBUFFER, s.gl.framebuffer());
  glViewport(0, 0, kWidth, kHeight);
  glUseProgram(program);
  glBindVertexArray(vao);
  for (auto _ : state) {
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glFinish();
  }
  glBindVertexArray(0);
  glUseProgram(0);
  glDeleteVertexArrays(1, &vao);
  glDeleteProgram(program);
  glDeleteShader(stages[0]);
  glDeleteShader(stages[1]);
}

BENCHMARK(BM_TrivialFullscreenPass)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SteadyFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RebuildFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
