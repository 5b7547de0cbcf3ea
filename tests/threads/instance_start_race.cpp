// Four host threads make their first instance on a freshly loaded module at the same moment, each
// on its own context, then a second one beside it (which shares the context's programs), draw with
// both and change parameters, and let them go in an order that differs between threads (so a
// context's last instance is released while other threads make, draw and release theirs); a
// fifth thread asks the process-wide codes and swaps the log callback meanwhile. Built with
// ThreadSanitizer (preset "tsan"): the run must be free of data races, every instantiation must
// succeed, and every call must leave each thread's host state clean. The round repeats on a
// reloaded module, so each round starts fresh.
#include <atomic>
#include <barrier>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "host/headless_gl.h"
#include "host/host_state.h"
#include "host/plugin_module.h"

namespace {

using fx::host::HeadlessGl;
using fx::host::HostState;
using fx::host::PluginModule;

constexpr int kDrawingThreads = 4;
constexpr int kRounds = 3;
constexpr int kFrames = 4;
constexpr int kWidth = 64;
constexpr int kHeight = 36;

std::atomic<int> failures{0};
std::atomic<int> logLines{0};

void fail(int thread, const std::string& what) {
  std::fprintf(stderr, "thread %d: %s\n", thread, what.c_str());
  failures.fetch_add(1);
}

void countLine(const char*) {
  logLines.fetch_add(1);
}
void ignoreLine(const char*) {}

void checkHostState(int thread, const HostState& host, const char* after) {
  const std::string differences = fx::host::describeHostState(host);
  if (!differences.empty())
    fail(thread, std::string("host state after ") + after + ":\n" + differences);
}

void drawingThread(const PluginModule& module, std::barrier<>& start, int thread) {
  HeadlessGl gl;
  const bool haveContext = gl.create(kWidth, kHeight);
  if (!haveContext) fail(thread, "no headless GL context: " + gl.error());
  HostState host;
  host.framebuffer = gl.framebuffer();
  host.viewport[2] = kWidth;
  host.viewport[3] = kHeight;
  if (haveContext) fx::host::applyHostState(host);

  start.arrive_and_wait();  // every thread instantiates at the same moment
  if (!haveContext) return;
  const FFGLViewportStruct viewport{0, 0, kWidth, kHeight};
  std::uint64_t ids[2] = {module.instantiate(viewport), 0};
  if (ids[0] == 0) {
    fail(thread, "instantiation failed");
    return;
  }
  checkHostState(thread, host, "instantiation");
  ids[1] = module.instantiate(viewport);
  if (ids[1] == 0) fail(thread, "the second instantiation failed");
  checkHostState(thread, host, "the second instantiation");
  const std::string line = "THREAD " + std::to_string(thread);
  for (int frame = 0; frame < kFrames; ++frame) {
    for (const std::uint64_t id : ids) {
      if (id == 0) continue;
      if (!module.setParameter(id, 3, 0.1f * static_cast<float>(frame + thread))) {
        fail(thread, "parameter change refused");
      }
      if (frame == 2 && !module.setParameterText(id, 0, line.c_str())) fail(thread, "text refused");
      if (!module.setTime(id, frame / 30.0)) fail(thread, "time refused");
      if (!module.processFrame(id, gl.framebuffer())) fail(thread, "frame refused");
      checkHostState(thread, host, "a frame");
    }
  }
  // Odd threads let the first instance go first, even ones the second.
  const int first = thread % 2;
  for (const std::uint64_t id : {ids[first], ids[1 - first]}) {
    if (id != 0 && !module.deinstantiate(id)) fail(thread, "deinstantiation failed");
    checkHostState(thread, host, "deinstantiation");
  }
}

void queryThread(const PluginModule& module, std::barrier<>& start) {
  start.arrive_and_wait();
  for (int i = 0; i < 200; ++i) {
    module.setLogCallback(i % 2 == 0 ? &countLine : &ignoreLine);
    if (module.info() == nullptr) fail(kDrawingThreads, "no information record");
    const std::uint64_t count = module.parameterCount();
    if (count != 44) fail(kDrawingThreads, "parameter count " + std::to_string(count));
    const std::uint32_t index = static_cast<std::uint32_t>(i) % 44;
    if (module.parameterName(index) == nullptr) fail(kDrawingThreads, "no parameter name");
    module.parameterType(index);
    module.parameterDefaultRaw(index);
    module.extendedInfo();
    module.capability(static_cast<std::uint32_t>(i % 24));
  }
  module.setLogCallback(nullptr);
}

}  // namespace

int main() {
  for (int round = 0; round < kRounds; ++round) {
    PluginModule module;
    if (!module.load(PLUMORA_MODULE_PATH)) {
      std::fprintf(stderr, "cannot load the module: %s\n", module.error().c_str());
      return 1;
    }
    std::barrier start(kDrawingThreads + 1);
    std::vector<std::thread> threads;
    for (int t = 0; t < kDrawingThreads; ++t) {
      threads.emplace_back(drawingThread, std::cref(module), std::ref(start), t);
    }
    threads.emplace_back(queryThread, std::cref(module), std::ref(start));
    for (std::thread& thread : threads) thread.join();
    module.deinitialise();
    module.unload();
  }
  if (failures.load() != 0) {
    std::fprintf(stderr, "%d failures\n", failures.load());
    return 1;
  }
  std::printf("%d rounds of %d threads instantiating at once: clean\n", kRounds, kDrawingThreads);
  return 0;
}
