// The player bot's campaign, as `korvane-sim campaign` plays it: from a fresh store, through the
// menu, every level in turn until it is won. What it measures is the battle frames: frames that
// run from start to end in a battle scene that stays built (the frames that build or leave a
// scene are loading, not play). The goal is that none of them allocates.
//
// Sound goes to the headless runner's recording backend, as in `korvane-sim campaign`. The
// replay recorder is on, as it is for every player in the window and the browser: each battle
// is recorded, with its state hash once a second, and handed to a sink that keeps the last.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <string>

#include "alloc_counter.h"
#include "app/common/app_options.h"
#include "app/replay/replay_recorder.h"
#include "app/replay/replay_state.h"
#include "app/sim/campaign.h"
#include "backends/headless/headless_host.h"
#include "platform/scene_manager.h"
#include "scenes/battle_scene.h"
#include "scenes/game_scenes.h"
#include "scenes/menu_scene.h"

namespace {

using namespace korvane;
using Clock = std::chrono::steady_clock;

class BattleFrames : public FrameWatch {
 public:
  explicit BattleFrames(Engine& engine) : engine_(engine) {}

  void BeforeFrame() override {
    inBattle_ = engine_.scenes().currentIndex() == kBattleSceneIndex;
    scenes_ = engine_.scenesBuilt();
    allocations_ = korvane_bench_allocations();
    start_ = Clock::now();
  }
  void AfterFrame() override {
    const Clock::duration spent = Clock::now() - start_;
    const bool allocated = korvane_bench_allocations() != allocations_;
    if (!inBattle_ || engine_.scenesBuilt() != scenes_) return;
    ++frames;
    allocating += allocated;
    time += spent;
  }

  std::uint64_t frames = 0;
  std::uint64_t allocating = 0;
  Clock::duration time{};

 private:
  Engine& engine_;
  bool inBattle_ = false;
  std::uint64_t scenes_ = 0;
  std::size_t allocations_ = 0;
  Clock::time_point start_;
};

void BotCampaign(benchmark::State& state) {
  std::uint64_t frames = 0, allocating = 0, levelsWon = 0, recorded = 0;
  double seconds = 0;
  for (auto _ : state) {
    EngineDef def;
    def.assets = LoadGameAssets({DefaultContentDir(), {}});
    HeadlessHost host(std::move(def));
    RegisterGameScenes(host.engine(), {DefaultContentDir()});
    host.engine().LoadSceneNow(kMenuSceneIndex);
    Replay last;
    ReplayRecorder recorder(host.engine(), ContentHash({DefaultContentDir(), {}}), 1,
                            [&last](const Replay& replay, const std::string&) { last = replay; });
    BattleFrames watch(host.engine());
    host.Watch(&watch);
    Campaign campaign(host, {});
    for (const LevelResult& r : campaign.Run()) levelsWon += r.last.won;
    host.Watch(nullptr);
    recorder.Finish();
    recorded += last.frames > 0;
    frames += watch.frames;
    allocating += watch.allocating;
    const double spent = std::chrono::duration<double>(watch.time).count();
    seconds += spent;
    state.SetIterationTime(spent);
  }
  const double runs = static_cast<double>(state.iterations());
  state.counters["battle_frames"] = static_cast<double>(frames) / runs;
  state.counters["allocating_frames"] = static_cast<double>(allocating) / runs;
  state.counters["us_per_battle_frame"] = seconds * 1e6 / static_cast<double>(frames);
  state.counters["levels_won"] = static_cast<double>(levelsWon) / runs;
  state.counters["last_battle_recorded"] = static_cast<double>(recorded) / runs;
}

}  // namespace

// One campaign is a few seconds of battle frames; the time is theirs alone.
BENCHMARK(BotCampaign)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_MAIN();
