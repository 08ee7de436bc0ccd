// What recording a replay costs beyond copying the frame's few inputs: the state hash it takes
// once a second, of every object in play, read field by field into the hasher. The goal is
// 50 µs at the peak and no allocation. Measured on the first level ten seconds in, on the peak
// battle of battle_bench, and on its crowd of 16 battles (StateHashOfACrowd/16).
#include <benchmark/benchmark.h>

#include "alloc_counter.h"
#include "app/common/content_dirs.h"
#include "app/replay/replay_state.h"
#include "backends/headless/headless_host.h"
#include "menu/menu.h"
#include "peak_battle.h"
#include "platform/settings_store.h"
#include "platform/world.h"
#include "scenes/battle_scene.h"
#include "scenes/game_scenes.h"

namespace {

using namespace korvane;
using korvane_bench::kWarmUpFrames;
using korvane_bench::PeakBattle;

void MeasureHash(benchmark::State& state, Engine& engine) {
  std::size_t allocations = 0;
  for (auto _ : state) {
    const std::size_t before = korvane_bench_allocations();
    benchmark::DoNotOptimize(StateHash(engine));
    allocations += korvane_bench_allocations() - before;
  }
  int objects = 0;
  for (const GameObject* o : engine.world().objects()) objects += !o->isTemplate();
  state.counters["objects"] = objects;
  state.counters["allocs_per_hash"] =
      static_cast<double>(allocations) / static_cast<double>(state.iterations());
}

void StateHashOfABattle(benchmark::State& state) {
  HeadlessHost host;
  Menu::level = 0;
  RegisterGameScenes(host.engine(), {DefaultContentDir(), {}});
  host.engine().store().SetInt("Tutorial", 1);
  host.engine().LoadSceneNow(kBattleSceneIndex);
  host.RunFrames(600);
  MeasureHash(state, host.engine());
}

void StateHashAtThePeak(benchmark::State& state) {
  PeakBattle battle(false);
  for (int i = 0; i < kWarmUpFrames; ++i) battle.engine->Frame();
  MeasureHash(state, *battle.engine);
}

void StateHashOfACrowd(benchmark::State& state) {
  PeakBattle battle(false, static_cast<int>(state.range(0)));
  for (int i = 0; i < kWarmUpFrames; ++i) {
    battle.engine->Frame();
    if (i % 60 == 0) battle.Reinforce();
  }
  MeasureHash(state, *battle.engine);
  state.counters["fighters"] = battle.InUse();
}

}  // namespace

BENCHMARK(StateHashOfABattle)->Unit(benchmark::kMicrosecond);
BENCHMARK(StateHashAtThePeak)->Unit(benchmark::kMicrosecond);
BENCHMARK(StateHashOfACrowd)->Arg(16)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
