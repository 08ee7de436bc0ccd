// The battle's 2x speed: the same inputs at 2x reach the same game as at 1x in half the
// displayed frames, through the tutorial, a pause and the end notice; the switch keeps its
// choice in the store.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/common/content_dirs.h"
#include "app/common/object_dump.h"
#include "app/replay/replay_playback.h"
#include "backends/common/displayed_frame.h"
#include "battle/speed_switch.h"
#include "menu/progress_keys.h"
#include "platform/settings_store.h"
#include "platform/ui_elements.h"
#include "platform/world.h"
#include "replay_fixture.h"

namespace korvane {
namespace {

using nlohmann::json;

bool Shown(World& world, const char* name) {
  return world.Find(name) != nullptr;
}

// What a player sees of the game after each logic frame, and the whole game every ten seconds;
// the switch itself, which shows the speed, is left out.
struct Played {
  std::vector<json> timeline;
  std::vector<json> checkpoints;
  int displayed = 0;
};

Played PlayAt(Replay replay, int speed) {
  for (auto& [key, value] : replay.store)
    if (key == progress_keys::kGameSpeed) value = speed;
  replay.store.emplace_back(progress_keys::kGameSpeed, speed);
  Menu::level = 0;
  HeadlessHost host(Def(&replay));
  RegisterGameScenes(host.engine(), {DefaultContentDir()});
  Engine& engine = host.engine();
  ReplayPlayback playback(engine, replay);
  Played run;
  FrameHooks hooks;
  hooks.before = [&] {
    playback.BeforeFrame();
    return !playback.done();
  };
  hooks.after = [&] {
    World& w = engine.world();
    run.timeline.push_back({engine.time().now(), engine.time().timeScale, Shown(w, "Tutorial"),
                            Shown(w, "pausePanel"), Shown(w, "FinishGameNotice")});
    if (engine.time().frame() % 600 != 0 && !playback.done()) return;
    json all = json::array();
    for (const GameObject* o : w.objects())
      if (!o->destroyed() && !o->isTemplate() && o->name != "speedSwitch" &&
          o->name != "speedLabel")
        all.push_back(DumpObject(*o));
    run.checkpoints.push_back(std::move(all));
  };
  while (!playback.done()) {
    RunDisplayedFrame(engine, hooks);
    ++run.displayed;
  }
  EXPECT_EQ(engine.store().GetInt(progress_keys::kGameSpeed), speed);
  return run;
}

TEST(GameSpeedTest, TwoXPlaysTheSameGameInHalfTheDisplayedFrames) {
  // From a fresh store: the tutorial first, a pause in the middle, the end notice last.
  std::vector<Replay> battles = Record(
      "scene load 1\nautoplay 25\ncall GameManager Pause 0\nframes 31\ncall GameManager Pause "
      "2\nautoplay 300\n");
  ASSERT_EQ(battles.size(), 1u);
  Replay replay = battles[0];
  // A window gives inputs only before a displayed frame: at 2x, before every other logic frame.
  for (ReplayEvent& e : replay.events) e.frame += e.frame % 2;
  replay.frames += replay.frames % 2;

  const Played normal = PlayAt(replay, 1), fast = PlayAt(replay, 2);
  EXPECT_EQ(normal.displayed, replay.frames);
  EXPECT_EQ(fast.displayed, replay.frames / 2);
  ASSERT_EQ(fast.timeline.size(), normal.timeline.size());
  for (size_t i = 0; i < normal.timeline.size(); ++i)
    ASSERT_EQ(fast.timeline[i], normal.timeline[i]) << "after logic frame " << i;
  ASSERT_EQ(fast.checkpoints.size(), normal.checkpoints.size());
  for (size_t i = 0; i < normal.checkpoints.size(); ++i)
    EXPECT_EQ(fast.checkpoints[i], normal.checkpoints[i]) << "checkpoint " << i;

  // The timeline went through what it is meant to: the tutorial's frozen time, the pause, the
  // notice at the end.
  auto somewhere = [&](size_t column) {
    for (const json& t : normal.timeline)
      if (t[column].get<bool>()) return true;
    return false;
  };
  EXPECT_TRUE(somewhere(2)) << "the tutorial showed";
  EXPECT_TRUE(somewhere(3)) << "the pause panel showed";
  EXPECT_TRUE(normal.timeline.back()[4].get<bool>()) << "the end notice shows";
}

TEST(GameSpeedTest, TheSwitchTogglesTheSpeedAndKeepsItInTheStore) {
  Menu::level = 0;
  HeadlessHost host;
  RegisterGameScenes(host.engine(), {DefaultContentDir()});
  Engine& engine = host.engine();
  engine.store().SetInt("Tutorial", 1);
  engine.LoadSceneNow(1);
  host.RunFrames(1);
  EXPECT_EQ(engine.framesPerDisplay(), 1) << "a store without the key plays at 1x";
  auto* speed = engine.world().Find("speedSwitch")->GetComponent<SpeedSwitch>();
  speed->Toggle();
  EXPECT_EQ(engine.framesPerDisplay(), 2);
  EXPECT_EQ(engine.store().GetInt(progress_keys::kGameSpeed), 2);
  EXPECT_EQ(speed->label->text, "2x");
  EXPECT_EQ(host.RunDisplayedFrames(3), 6);

  engine.LoadSceneNow(1);  // the next battle
  EXPECT_EQ(engine.framesPerDisplay(), 2) << "the next battle starts at 2x";
  engine.world().Find("speedSwitch")->GetComponent<SpeedSwitch>()->Toggle();
  EXPECT_EQ(engine.store().GetInt(progress_keys::kGameSpeed), 1);
  engine.LoadSceneNow(0);
  EXPECT_EQ(engine.framesPerDisplay(), 1) << "the menu runs at 1x";
}

}  // namespace
}  // namespace korvane
