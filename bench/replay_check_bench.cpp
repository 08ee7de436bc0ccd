// How fast a replay is checked, as `korvane-sim replay` and the browser's hook check one
// (PlayReplay), in times real time (the counter xRealTime, by the wall clock); the goal is 1,000
// or more, so that a replay at the caps is checked in under 7.2 s.
//
// - At the caps: two hours of frames with a pointer held and moved at every one of them. The
//   battle is the first level with the tutorial closed: the enemies take the castle within
//   minutes, and the rest is the field after it, as a player who left the game open records it.
// - A battle the bot plays and wins: every frame of it a fight, the most a frame costs.
#include <benchmark/benchmark.h>

#include <optional>

#include "app/common/content_dirs.h"
#include "app/replay/replay_playback.h"
#include "app/replay/replay_recorder.h"
#include "app/replay/replay_state.h"
#include "app/sim/autoplay.h"
#include "backends/headless/headless_host.h"
#include "menu/menu.h"
#include "scenes/battle_scene.h"
#include "scenes/game_scenes.h"

namespace {

using namespace korvane;

// A level-1 battle recorded while `play` drives it; `ended()` tells it when a cap has ended the
// recording. A recording still open when `play` returns is finished there.
template <class Play>
Replay Recorded(const AssetsDef& content, Play&& play) {
  std::optional<Replay> out;
  Menu::level = 0;
  HeadlessHost host;
  RegisterGameScenes(host.engine(), {content.content.string(), content.overrides.string()});
  host.engine().store().SetInt("Tutorial", 1);
  ReplayRecorder recorder(host.engine(), ContentHash(content), 1,
                          [&](const Replay& r, const std::string&) { out = r; });
  host.engine().LoadSceneNow(kBattleSceneIndex);
  play(host, [&] { return out.has_value(); });
  if (!out) recorder.Finish();
  return *out;
}

// A pointer held down and moved every frame until a cap ends the recording.
Replay RecordedAtTheCaps(const AssetsDef& content) {
  return Recorded(content, [](HeadlessHost& host, const auto& ended) {
    Input& input = host.engine().input();
    input.QueuePointer({PointerEvent::Kind::Down, {640, 250}});
    for (int frame = 0; !ended(); ++frame) {
      input.QueuePointer({PointerEvent::Kind::Move, {640 + static_cast<float>(frame % 97), 250}});
      host.RunFrames(1);
    }
  });
}

Replay RecordedBotBattle(const AssetsDef& content) {
  return Recorded(content, [](HeadlessHost& host, const auto&) { Autoplay(host).PlayBattle(300); });
}

void Check(benchmark::State& state, const Replay& replay, const AssetsDef& content) {
  ReplayResult result;
  for (auto _ : state) result = PlayReplay(replay, std::make_unique<Assets>(content), content);
  if (!result.same()) state.SkipWithError("the replay did not end as recorded");
  state.counters["frames"] = replay.frames;
  state.counters["inputs"] = static_cast<double>(replay.events.size());
  state.counters["bytes"] = static_cast<double>(EncodeReplay(replay).size());
  state.counters["xRealTime"] = benchmark::Counter(
      replay.frames / 60.0 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void CheckAReplayAtTheCaps(benchmark::State& state) {
  const AssetsDef content{DefaultContentDir(), {}};
  Check(state, RecordedAtTheCaps(content), content);
}
BENCHMARK(CheckAReplayAtTheCaps)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

void CheckABotBattle(benchmark::State& state) {
  const AssetsDef content{DefaultContentDir(), {}};
  Check(state, RecordedBotBattle(content), content);
}
BENCHMARK(CheckABotBattle)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
