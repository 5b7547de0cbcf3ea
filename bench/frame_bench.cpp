// Costs of the built plug-in at 1920 x 1080 on the headless host, driven through plugMain as a VJ
// host drives it, and the same costs as ratios to a trivial full-screen pass drawn in the same run
// (the tables printed at the end): a steady frame in every style (and with "Outline Only" and
// "Mirror Copy" on), a frame that rebuilds the distance fields, a frame in which "Position X" is
// automated, the first frame after switching to each style, the first frame of an instance,
// instantiation (the first in the process and one beside a live instance), instantiation and first
// frame of a stored look as one figure (beside a live instance, and once with none), a scripted
// show of two layers (median and worst frame), and the GL textures, heap and resident memory one
// more instance holds at 1080p and 4K;
// the start-up rows also give the processor time of the whole process. glFinish ends every timed
// step, so the times are the renderer's work, not command submission. A steady frame must
// allocate nothing on the heap; the run fails when it does.
#include <benchmark/benchmark.h>

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

#include "bench/allocation_counter.h"
#include "bench/gl_texture_bytes.h"
#include "bench/plugin_host.h"
#include "bench/process_memory.h"
#include "bench/ratio_table.h"
#include "bench/show_script.h"
#include "bench/trivial_pass.h"

namespace {

using bench::PluginHost;
using Clock = std::chrono::steady_clock;

// Iterations per benchmark, chosen so that `make bench` takes a few minutes on two cores with the
// software renderer; each first-something iteration makes and deletes an instance.
constexpr int kSteadyIterations = 8;
constexpr int kRebuildIterations = 3;
constexpr int kPositionIterations = 6;
constexpr int kInstantiationIterations = 3;
constexpr int kFirstFrameIterations = 3;
constexpr int kFirstSwitchIterations = 2;  // per style
constexpr int kStyleSteadyIterations = 5;  // per style
constexpr int kStoredLookIterations = 2;

// Frames an instance draws before it counts as steady: the first one builds the fields.
constexpr int kWarmFrames = 3;
// Frames a newly set look draws before its steady frames are timed. The plug-in starts building a
// look's program variants only once the look was asked for 8 frames in a row, one start per frame
// (composite, background, glow source), and the software renderer compiles a variant's machine
// code when it first draws: until then a frame draws with the general program (every layer on)
// or pays that compile, at two to five times a steady frame's cost.
constexpr int kLookSettleFrames = 12;

double secondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Processor time of the whole process (every thread: the software renderer compiles and draws on
// threads of its own), seconds. On a shared machine it moves far less with the load than the
// wall time, so the start-up rows report it beside their times.
double processCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

// Sets the row's "cpu_ms" counter: processor time per iteration of the timed parts.
void reportCpu(benchmark::State& state, double cpuSeconds) {
  state.counters["cpu_ms"] =
      benchmark::Counter(1e3 * cpuSeconds, benchmark::Counter::kAvgIterations);
}

// A look a host restores right after instantiation, as it does when a stored composition opens:
// every value differs from the default that code 18 starts from.
struct StoredValue {
  const char* name;
  float value;  // for an option: the element number
  bool option;
};
constexpr StoredValue kStoredLook[] = {
    {"Font", 2, true},  {"Size", 0.2f, false},      {"Position Y", 0.4f, false},
    {"Style", 3, true}, {"Tracking", 0.05f, false},
};
constexpr const char* kStoredLine1 = "OPENING NIGHT";

// The switch parameters a steady frame is also measured with, on the default style.
constexpr const char* kSteadySwitches[] = {"Outline Only", "Mirror Copy"};
constexpr int kSwitchOn = 1;  // "On" of "Style Default" / "On" / "Off"

struct Bench {
  PluginHost host;
  bench::TrivialPass trivial;
  bench::ShowScript show;
  std::uint64_t instance = 0;  // the long-lived instance of the steady-state benchmarks
  long steadyAllocations = -1;
  long steadyFrames = 0;
  double firstInstantiationMs = -1.0;  // the first code 18 in the process, timed once
  double firstInstantiationCpuMs = -1.0;
  // Code 18 + the first frame of a stored look with no other instance alive, timed once.
  double aloneStoredLookMs = -1.0;
  double aloneStoredLookCpuMs = -1.0;
  std::vector<bench::ShowFrame> showFrames;

  void warm(std::uint64_t id) {
    for (int i = 0; i < kWarmFrames; ++i) {
      host.frame(id);
    }
    glFinish();
  }

  void trivialPass(benchmark::State& state) {
    glBindFramebuffer(GL_FRAMEBUFFER, host.gl().framebuffer());
    glViewport(0, 0, PluginHost::kWidth, PluginHost::kHeight);
    for (auto _ : state) {
      trivial.draw();
      glFinish();
    }
  }

  void steadyFrame(benchmark::State& state) {
    warm(instance);
    long allocations = 0;
    for (auto _ : state) {
      bench::startCountingAllocations();
      host.frame(instance);
      allocations += bench::stopCountingAllocations();
      glFinish();
    }
    steadyAllocations = allocations;
    steadyFrames = static_cast<long>(state.iterations());
    state.counters["allocs_per_frame"] =
        benchmark::Counter(double(allocations), benchmark::Counter::kAvgIterations);
  }

  // A steady frame of the long-lived instance in `style`, or in the default style with the switch
  // parameter `switchName` on. Before timing, the instance draws until the look's program
  // variants are asked for and built, gives a driver that compiles in the background time to
  // finish, and draws their first frames.
  void steadyLook(benchmark::State& state, int style, const char* switchName) {
    std::uint32_t switchIndex = 0;
    if (switchName != nullptr && !host.parameterIndex(switchName, switchIndex)) {
      state.SkipWithError("switch parameter not found");
      return;
    }
    host.setStyle(instance, style);
    if (switchName != nullptr) {
      host.setValue(instance, switchIndex, host.optionValue(switchIndex, kSwitchOn));
    }
    for (int i = 0; i < kLookSettleFrames; ++i) {
      host.frame(instance);
    }
    glFinish();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    warm(instance);
    for (auto _ : state) {
      host.frame(instance);
      glFinish();
    }
    if (switchName != nullptr) {
      host.setValue(instance, switchIndex, host.optionValue(switchIndex, 0));
    }
    host.setStyle(instance, host.defaultStyle());
    warm(instance);
  }

  // Code 18, then the stored look set before the first frame (the usual order when a host opens a
  // composition), then that first frame: what the host waits for, as one figure.
  void storedLookStart(benchmark::State& state) {
    for (const StoredValue& stored : kStoredLook) {
      std::uint32_t index = 0;
      if (!host.parameterIndex(stored.name, index)) {
        state.SkipWithError("stored-look parameter not found");
        return;
      }
    }
    std::uint32_t line1 = 0;
    if (!host.parameterIndex("Line 1", line1)) {
      state.SkipWithError("\"Line 1\" not found");
      return;
    }
    double cpu = 0.0;
    for (auto _ : state) {
      double ms = 0.0;
      double cpuMs = 0.0;
      if (!startStoredLook(ms, cpuMs)) {
        state.SkipWithError("instantiation failed");
        break;
      }
      state.SetIterationTime(ms / 1e3);
      cpu += cpuMs / 1e3;
    }
    reportCpu(state, cpu);
  }

  // One start of a stored look, timed: code 18, the values, the first frame; then the instance
  // goes. False when the instantiation failed.
  bool startStoredLook(double& ms, double& cpuMs) {
    std::uint32_t line1 = 0;
    host.parameterIndex("Line 1", line1);
    const Clock::time_point start = Clock::now();
    const double cpuStart = processCpuSeconds();
    const std::uint64_t id = host.instantiate();
    if (id == 0) return false;
    for (const StoredValue& stored : kStoredLook) {
      std::uint32_t index = 0;
      if (host.parameterIndex(stored.name, index)) {
        host.setValue(id, index,
                      stored.option ? host.optionValue(index, int(stored.value)) : stored.value);
      }
    }
    host.setText(id, line1, kStoredLine1);
    host.frame(id);
    glFinish();
    ms = secondsSince(start) * 1e3;
    cpuMs = (processCpuSeconds() - cpuStart) * 1e3;
    host.deinstantiate(id);
    glFinish();
    return true;
  }

  // The scripted show on two fresh layers; its own table is printed after the run.
  void scriptedShow(benchmark::State& state) {
    for (auto _ : state) {
      const std::uint64_t a = host.instantiate();
      const std::uint64_t b = host.instantiate();
      if (a == 0 || b == 0) {
        host.deinstantiate(a);
        host.deinstantiate(b);
        state.SkipWithError("instantiation failed");
        break;
      }
      host.setStyle(b, 3);
      warm(a);
      warm(b);
      showFrames.clear();
      const Clock::time_point start = Clock::now();
      show.play(host, a, b, showFrames);
      state.SetIterationTime(secondsSince(start));
      host.deinstantiate(a);
      host.deinstantiate(b);
      glFinish();
    }
  }

  // The title alternates between two texts of the same layout, so every frame rebuilds.
  void rebuildFrame(benchmark::State& state) {
    warm(instance);
    const char* titles[2] = {"HIGH RISE", "HIGH RISK"};
    int which = 0;
    for (auto _ : state) {
      host.setLine1(instance, titles[which]);
      which ^= 1;
      host.frame(instance);
      glFinish();
    }
    host.setLine1(instance, "HIGH RISK");
  }

  // A performer's automation: a slow sway of the title, a new value on every frame, never near
  // a frame edge.
  void automatedPositionFrame(benchmark::State& state) {
    warm(instance);
    const float centre = host.positionXDefault();
    int step = 0;
    for (auto _ : state) {
      ++step;
      host.setPositionX(instance, centre + 0.04f * std::sin(0.3f * static_cast<float>(step)));
      host.frame(instance);
      glFinish();
    }
    host.setPositionX(instance, centre);
  }

  // Code 18 alone: the instance's programs and glyph mesh are built here.
  void instantiation(benchmark::State& state) {
    double cpu = 0.0;
    for (auto _ : state) {
      const Clock::time_point start = Clock::now();
      const double cpuStart = processCpuSeconds();
      const std::uint64_t id = host.instantiate();
      glFinish();
      state.SetIterationTime(secondsSince(start));
      cpu += processCpuSeconds() - cpuStart;
      if (id == 0) {
        state.SkipWithError("instantiation failed");
        break;
      }
      host.deinstantiate(id);
      glFinish();
    }
    reportCpu(state, cpu);
  }

  // The first frame of a fresh instance: the fields are built and the driver meets the programs.
  void firstFrame(benchmark::State& state) {
    double cpu = 0.0;
    for (auto _ : state) {
      const std::uint64_t id = host.instantiate();
      if (id == 0) {
        state.SkipWithError("instantiation failed");
        break;
      }
      glFinish();
      const Clock::time_point start = Clock::now();
      const double cpuStart = processCpuSeconds();
      host.frame(id);
      glFinish();
      state.SetIterationTime(secondsSince(start));
      cpu += processCpuSeconds() - cpuStart;
      host.deinstantiate(id);
      glFinish();
    }
    reportCpu(state, cpu);
  }

  // The frame right after "Style" is switched to `style` for the first time in a fresh, steady
  // instance. The default style is reached from the next one, as nothing switches to it otherwise.
  void firstSwitch(benchmark::State& state, int style) {
    const int from =
        style == host.defaultStyle() ? (style + 1) % host.styleCount() : host.defaultStyle();
    double cpu = 0.0;
    for (auto _ : state) {
      const std::uint64_t id = host.instantiate();
      if (id == 0) {
        state.SkipWithError("instantiation failed");
        break;
      }
      host.setStyle(id, from);
      warm(id);
      const Clock::time_point start = Clock::now();
      const double cpuStart = processCpuSeconds();
      host.setStyle(id, style);
      host.frame(id);
      glFinish();
      state.SetIterationTime(secondsSince(start));
      cpu += processCpuSeconds() - cpuStart;
      host.deinstantiate(id);
      glFinish();
    }
    reportCpu(state, cpu);
  }
};

// The counter must see the module's allocations, or a 0 would prove nothing: making an instance
// certainly allocates (parameter table, texts). This is also the first instantiation in the
// process, timed once into firstMs (its processor time into firstCpuMs).
bool counterSeesModule(PluginHost& host, double& firstMs, double& firstCpuMs) {
  bench::startCountingAllocations();
  const Clock::time_point start = Clock::now();
  const double cpuStart = processCpuSeconds();
  const std::uint64_t probe = host.instantiate();
  glFinish();
  firstMs = secondsSince(start) * 1e3;
  firstCpuMs = (processCpuSeconds() - cpuStart) * 1e3;
  const long allocations = bench::stopCountingAllocations();
  host.deinstantiate(probe);
  return probe != 0 && allocations > 0;
}

// What one more instance holds once it has drawn a few frames at width x height, in MiB: its GL
// textures (read from GL), and the heap and resident set it adds. It is measured beside a first
// instance that has drawn at that size already, so the driver's code compiled for the size (once
// per process) and the programs the instances of a context share are not counted as the instance's.
// The host framebuffer is made that size first and put back afterwards.
struct InstanceMemory {
  double textureMiB = -1.0;  // negative: not measured (why says why)
  double heapMiB = 0.0;
  double residentMiB = 0.0;
  const char* why = "";
};

InstanceMemory instanceMemory(PluginHost& host, int width, int height) {
  constexpr double kMiB = 1024.0 * 1024.0;
  InstanceMemory m;
  if (!host.gl().resize(width, height)) {
    m.why = "host framebuffer not made";
    return m;
  }
  const std::uint64_t first = host.instantiate(width, height);
  if (first != 0) {
    for (int i = 0; i < kWarmFrames; ++i) {
      host.frameAtHostSize(first);
    }
  }
  glFinish();
  const long long texturesBefore = bench::liveTextureBytes();
  const long heapBefore = bench::heapInUseBytes();
  const long residentBefore = bench::residentBytes();
  const std::uint64_t id = first != 0 ? host.instantiate(width, height) : 0;
  if (id == 0) {
    m.why = "instantiation failed";
  } else {
    for (int i = 0; i < kWarmFrames; ++i) {
      host.frameAtHostSize(id);
    }
    glFinish();
    m.textureMiB = double(bench::liveTextureBytes() - texturesBefore) / kMiB;
    m.heapMiB = double(bench::heapInUseBytes() - heapBefore) / kMiB;
    m.residentMiB = double(bench::residentBytes() - residentBefore) / kMiB;
    host.deinstantiate(id);
  }
  if (first != 0) host.deinstantiate(first);
  glFinish();
  host.gl().resize(PluginHost::kWidth, PluginHost::kHeight);
  return m;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
    return 1;
  }
  Bench b;
  if (!b.host.open(PLUMORA_MODULE_PATH)) {
    std::fprintf(stderr, "plumora_frame_bench: %s\n", b.host.error().c_str());
    return 1;
  }
  if (!counterSeesModule(b.host, b.firstInstantiationMs, b.firstInstantiationCpuMs)) {
    std::fprintf(stderr, "plumora_frame_bench: the allocation counter does not see the module\n");
    return 1;
  }
  // Before the long-lived instance exists: what the first layer of a composition costs.
  if (!b.startStoredLook(b.aloneStoredLookMs, b.aloneStoredLookCpuMs)) {
    std::fprintf(stderr, "plumora_frame_bench: instantiation failed\n");
    return 1;
  }
  b.instance = b.host.instantiate();
  if (b.instance == 0 || !b.trivial.create() || !b.show.prepare(b.host)) {
    std::fprintf(stderr, "plumora_frame_bench: instantiation or the trivial pass failed\n");
    return 1;
  }

  std::vector<bench::RatioTable::Row> rows;
  const auto add = [&](const std::string& name, const std::string& label, auto body, int iterations,
                       bool manual) {
    benchmark::internal::Benchmark* registered = benchmark::RegisterBenchmark(name.c_str(), body);
    registered->Unit(benchmark::kMillisecond)->Iterations(iterations);
    if (manual) {
      registered->UseManualTime();
    } else {
      registered->UseRealTime();
    }
    if (!label.empty()) {
      rows.push_back({name, label});
    }
  };
  const auto trivialBody = [&b](benchmark::State& s) { b.trivialPass(s); };
  // The yardstick is drawn before and after the rest, so that a machine whose load changed during
  // the run shows it.
  benchmark::RegisterBenchmark("TrivialPass/before", trivialBody)
      ->Unit(benchmark::kMillisecond)
      ->MinTime(0.5)
      ->UseRealTime();
  add(
      "SteadyFrame", "steady frame", [&b](benchmark::State& s) { b.steadyFrame(s); },
      kSteadyIterations, false);
  for (int style = 0; style < b.host.styleCount(); ++style) {
    std::string name = "SteadyStyle/";
    for (char c : b.host.styleLabel(style)) {
      name += c == ' ' ? '_' : c;
    }
    add(
        name, "steady frame, \"" + b.host.styleLabel(style) + "\"",
        [&b, style](benchmark::State& s) { b.steadyLook(s, style, nullptr); },
        kStyleSteadyIterations, false);
  }
  for (const char* switchName : kSteadySwitches) {
    std::string name = "SteadySwitch/";
    for (const char* c = switchName; *c != '\0'; ++c) {
      name += *c == ' ' ? '_' : *c;
    }
    add(
        name, std::string("steady frame, \"") + switchName + "\" on",
        [&b, switchName](benchmark::State& s) {
          b.steadyLook(s, b.host.defaultStyle(), switchName);
        },
        kStyleSteadyIterations, false);
  }
  add(
      "RebuildFrame", "rebuild frame", [&b](benchmark::State& s) { b.rebuildFrame(s); },
      kRebuildIterations, false);
  add(
      "PositionXFrame", "automated \"Position X\" frame",
      [&b](benchmark::State& s) { b.automatedPositionFrame(s); }, kPositionIterations, false);
  for (int style = 0; style < b.host.styleCount(); ++style) {
    std::string name = "FirstSwitch/";
    for (char c : b.host.styleLabel(style)) {
      name += c == ' ' ? '_' : c;
    }
    add(
        name, "first switch to \"" + b.host.styleLabel(style) + "\"",
        [&b, style](benchmark::State& s) { b.firstSwitch(s, style); }, kFirstSwitchIterations,
        true);
  }
  add(
      "FirstFrame", "first frame", [&b](benchmark::State& s) { b.firstFrame(s); },
      kFirstFrameIterations, true);
  add(
      "Instantiation", "instantiation beside a live instance",
      [&b](benchmark::State& s) { b.instantiation(s); }, kInstantiationIterations, true);
  add(
      "StoredLookStart", "code 18 + first frame of a stored look",
      [&b](benchmark::State& s) { b.storedLookStart(s); }, kStoredLookIterations, true);
  benchmark::RegisterBenchmark("ScriptedShow", [&b](benchmark::State& s) { b.scriptedShow(s); })
      ->Unit(benchmark::kMillisecond)
      ->Iterations(1)
      ->UseManualTime();
  benchmark::RegisterBenchmark("TrivialPass/after", trivialBody)
      ->Unit(benchmark::kMillisecond)
      ->MinTime(0.5)
      ->UseRealTime();

  std::printf("Plumora at %dx%d on %s\n", PluginHost::kWidth, PluginHost::kHeight,
              b.host.gl().renderer().c_str());
  bench::RatioTable table;
  benchmark::RunSpecifiedBenchmarks(&table);

  table.print(stdout, {"TrivialPass/before", "TrivialPass/after"}, "SteadyFrame", rows);
  const double trivialMs =
      (table.milliseconds("TrivialPass/before") + table.milliseconds("TrivialPass/after")) / 2.0;
  std::printf("%-44s %12.1f %12.1f   (one sample, %.0f ms processor time)\n",
              "instantiation, first in the process", b.firstInstantiationMs,
              trivialMs > 0.0 ? b.firstInstantiationMs / trivialMs : 0.0,
              b.firstInstantiationCpuMs);
  std::printf("%-44s %12.1f %12.1f   (one sample, %.0f ms processor time)\n",
              "code 18 + stored look, no other instance", b.aloneStoredLookMs,
              trivialMs > 0.0 ? b.aloneStoredLookMs / trivialMs : 0.0, b.aloneStoredLookCpuMs);
  if (!b.showFrames.empty()) {
    bench::ShowScript::print(stdout, b.showFrames, trivialMs);
  }
  std::printf(
      "\nwhat one more instance holds, MiB          GL textures         heap     resident\n");
  for (const auto& [width, height] : {std::pair{1920, 1080}, std::pair{3840, 2160}}) {
    const InstanceMemory m = instanceMemory(b.host, width, height);
    char label[64];
    std::snprintf(label, sizeof label, "instance at %dx%d", width, height);
    if (m.textureMiB < 0.0) {
      std::printf("%-44s not measured: %s\n", label, m.why);
    } else {
      std::printf("%-44s %9.1f %12.1f %12.1f\n", label, m.textureMiB, m.heapMiB, m.residentMiB);
    }
  }
  bool failed = false;
  if (b.steadyAllocations < 0) {
    std::printf("%-44s %12s\n", "heap allocations per steady frame", "not run");
  } else {
    std::printf("%-44s %12.2f\n", "heap allocations per steady frame",
                b.steadyFrames > 0 ? double(b.steadyAllocations) / double(b.steadyFrames) : 0.0);
    if (b.steadyAllocations != 0) {
      std::printf("FAILED: a steady frame allocated on the heap (%ld allocations in %ld frames)\n",
                  b.steadyAllocations, b.steadyFrames);
      failed = true;
    }
  }
  std::fflush(stdout);

  b.trivial.release();
  b.host.deinstantiate(b.instance);
  benchmark::Shutdown();
  return failed ? 1 : 0;
}
