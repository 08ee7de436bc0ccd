// The logic cost of one frame of a peak battle, and its heap allocations per frame (the goal
// is none). Every pool is in use: ten each of archers, swordsmen, witches, goblins, shieldmen
// and enemy witches, the arrows the archers shoot, two bosses and a hero, all fighting. No one
// may die during the measurement, so every fighter is given health that outlasts it.
//
// Sound goes to a silent backend, as on the desktop where the device mixes it.
// PeakBattleFrameHeadlessSound keeps the headless backend but turns the engine's event log off:
// the log's JSON event for every sound is a test aid of the headless runner, kept for the whole
// run, and no part of a battle's logic.
//
// The logic frame does not build the draw list: the engine builds it only when a drawing
// backend asks for it. PeakBattleFrameDrawn adds it, as the desktop game has it each frame.
//
// PeakBattleFrameCrowd/N is the same battle N times over, in N bands of the field one above
// the other, with every pool N times as large, and fought honestly: health as the content
// gives it (so witches of both sides heal and fighters die), the wave's spawners sending
// enemies from the pools as they free up, and the fallen units of the player sent out again
// every second. Its cost per fighter should not grow with N.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>

#include "alloc_counter.h"
#include "peak_battle.h"
#include "platform/engine.h"
#include "platform/host/draw_list.h"

namespace {

using namespace korvane;
using korvane_bench::kWarmUpFrames;
using korvane_bench::PeakBattle;

void MeasurePeakBattle(benchmark::State& state, bool headlessSound, bool drawn) {
  PeakBattle battle(headlessSound);
  Engine& engine = *battle.engine;
  for (int i = 0; i < kWarmUpFrames; ++i) {
    engine.Frame();
    if (drawn) engine.drawList();
  }
  std::size_t allocations = 0;
  double arrows = 0;
  for (auto _ : state) {
    const std::size_t before = korvane_bench_allocations();
    engine.Frame();
    if (drawn) benchmark::DoNotOptimize(engine.drawList().items().data());
    allocations += korvane_bench_allocations() - before;
    // Ten flags read in the timed loop cost less than pausing the clock around them would.
    arrows += battle.ArrowsInFlight();
  }
  const double frames = static_cast<double>(state.iterations());
  state.counters["allocs_per_frame"] =
      benchmark::Counter(static_cast<double>(allocations) / frames);
  state.counters["arrows_in_flight"] = benchmark::Counter(arrows / frames);
  state.counters["fighters"] = static_cast<double>(battle.InUse());
}

// The crowd's timed frame, in a function of its own so that callgrind counts those frames alone:
// valgrind --tool=callgrind --toggle-collect='*CrowdFrame*' build/release/bench/battle_bench
[[gnu::noinline]] void CrowdFrame(Engine& engine) {
  engine.Frame();
}

void PeakBattleFrameCrowd(benchmark::State& state) {
  constexpr int kReinforceFrames = 60;
  PeakBattle battle(false, static_cast<int>(state.range(0)));
  Engine& engine = *battle.engine;
  for (int i = 0; i < kWarmUpFrames; ++i) {
    engine.Frame();
    if (i % kReinforceFrames == 0) battle.Reinforce();
  }
  double fighters = 0, arrows = 0, samples = 0;
  std::size_t allocations = 0;
  std::int64_t frame = 0;
  for (auto _ : state) {
    const std::size_t before = korvane_bench_allocations();
    CrowdFrame(engine);
    allocations += korvane_bench_allocations() - before;
    // Once a second, in the timed loop: pausing the clock would cost more.
    if (++frame % kReinforceFrames == 0) {
      fighters += battle.InUse();
      arrows += battle.ArrowsInFlight();
      ++samples;
      battle.Reinforce();
    }
  }
  const double frames = static_cast<double>(state.iterations());
  if (samples == 0) {
    fighters = battle.InUse();
    samples = 1;
  }
  state.counters["fighters"] = fighters / samples;
  state.counters["arrows_in_flight"] = arrows / std::max(samples, 1.0);
  state.counters["allocs_per_frame"] = static_cast<double>(allocations) / frames;
  // Seconds per fighter and frame.
  state.counters["per_fighter"] = benchmark::Counter(
      fighters / samples * frames, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void PeakBattleFrame(benchmark::State& state) {
  MeasurePeakBattle(state, false, false);
}
void PeakBattleFrameHeadlessSound(benchmark::State& state) {
  MeasurePeakBattle(state, true, false);
}
void PeakBattleFrameDrawn(benchmark::State& state) {
  MeasurePeakBattle(state, false, true);
}

}  // namespace

BENCHMARK(PeakBattleFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(PeakBattleFrameHeadlessSound)->Unit(benchmark::kMicrosecond);
BENCHMARK(PeakBattleFrameDrawn)->Unit(benchmark::kMicrosecond);
BENCHMARK(PeakBattleFrameCrowd)->RangeMultiplier(2)->Range(1, 64)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
