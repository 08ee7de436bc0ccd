// What recording a replay costs the window beyond copying the frame's few inputs: the state
// hash it takes once a second, a dump of every object in play. The battle is the first level
// ten seconds in.
#include <benchmark/benchmark.h>

#include "app/common/content_dirs.h"
#include "app/replay/replay_state.h"
#include "backends/headless/headless_host.h"
#include "menu/menu.h"
#include "platform/settings_store.h"
#include "scenes/battle_scene.h"
#include "scenes/game_scenes.h"

namespace {

using namespace korvane;

void StateHashOfABattle(benchmark::State& state) {
  HeadlessHost host;
  Menu::level = 0;
  RegisterGameScenes(host.engine(), {DefaultContentDir(), {}});
  host.engine().store().SetInt("Tutorial", 1);
  host.engine().LoadSceneNow(kBattleSceneIndex);
  host.RunFrames(600);
  for (auto _ : state) benchmark::DoNotOptimize(StateHash(host.engine()));
}
BENCHMARK(StateHashOfABattle)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
