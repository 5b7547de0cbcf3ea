// Costs of the built plug-in at 1920 x 1080 on the headless host, driven through plugMain as a VJ
// host drives it, and the same costs as ratios to a trivial full-screen pass drawn in the same run
// (the table printed at the end): a steady frame, a frame that rebuilds the distance fields, a
// frame in which "Position X" is automated, the first frame after switching to each style, the
// first frame of an instance, and instantiation. glFinish ends every timed step, so the times are
// the renderer's work, not command submission. A steady frame must allocate nothing on the heap;
// the run fails when it does.
#include <benchmark/benchmark.h>

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/allocation_counter.h"
#include "bench/plugin_host.h"
#include "bench/ratio_table.h"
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

// Frames an instance draws before it counts as steady: the first one builds the fields.
constexpr int kWarmFrames = 3;

double secondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

struct Bench {
  PluginHost host;
  bench::TrivialPass trivial;
  std::uint64_t instance = 0;  // the long-lived instance of the steady-state benchmarks
  long steadyAllocations = -1;
  long steadyFrames = 0;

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
    for (auto _ : state) {
      const Clock::time_point start = Clock::now();
      const std::uint64_t id = host.instantiate();
      glFinish();
      state.SetIterationTime(secondsSince(start));
      if (id == 0) {
        state.SkipWithError("instantiation failed");
        break;
      }
      host.deinstantiate(id);
      glFinish();
    }
  }

  // The first frame of a fresh instance: the fields are built and the driver meets the programs.
  void firstFrame(benchmark::State& state) {
    for (auto _ : state) {
      const std::uint64_t id = host.instantiate();
      if (id == 0) {
        state.SkipWithError("instantiation failed");
        break;
      }
      glFinish();
      const Clock::time_point start = Clock::now();
      host.frame(id);
      glFinish();
      state.SetIterationTime(secondsSince(start));
      host.deinstantiate(id);
      glFinish();
    }
  }

  // The frame right after "Style" is switched to `style` for the first time in a fresh, steady
  // instance. The default style is reached from the next one, as nothing switches to it otherwise.
  void firstSwitch(benchmark::State& state, int style) {
    const int from =
        style == host.defaultStyle() ? (style + 1) % host.styleCount() : host.defaultStyle();
    for (auto _ : state) {
      const std::uint64_t id = host.instantiate();
      if (id == 0) {
        state.SkipWithError("instantiation failed");
        break;
      }
      host.setStyle(id, from);
      warm(id);
      const Clock::time_point start = Clock::now();
      host.setStyle(id, style);
      host.frame(id);
      glFinish();
      state.SetIterationTime(secondsSince(start));
      host.deinstantiate(id);
      glFinish();
    }
  }
};

// The counter must see the module's allocations, or a 0 would prove nothing: making an instance
// certainly allocates (parameter table, texts).
bool counterSeesModule(PluginHost& host) {
  bench::startCountingAllocations();
  const std::uint64_t probe = host.instantiate();
  const long allocations = bench::stopCountingAllocations();
  host.deinstantiate(probe);
  return probe != 0 && allocations > 0;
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
  if (!counterSeesModule(b.host)) {
    std::fprintf(stderr, "plumora_frame_bench: the allocation counter does not see the module\n");
    return 1;
  }
  b.instance = b.host.instantiate();
  if (b.instance == 0 || !b.trivial.create()) {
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
      "Instantiation", "instantiation", [&b](benchmark::State& s) { b.instantiation(s); },
      kInstantiationIterations, true);
  benchmark::RegisterBenchmark("TrivialPass/after", trivialBody)
      ->Unit(benchmark::kMillisecond)
      ->MinTime(0.5)
      ->UseRealTime();

  std::printf("Plumora at %dx%d on %s\n", PluginHost::kWidth, PluginHost::kHeight,
              b.host.gl().renderer().c_str());
  bench::RatioTable table;
  benchmark::RunSpecifiedBenchmarks(&table);

  table.print(stdout, {"TrivialPass/before", "TrivialPass/after"}, "SteadyFrame", rows);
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
