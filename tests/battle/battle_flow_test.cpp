// The battle's road as a player meets it: countdown, spawning, waves, win, pause, switches.
#include <algorithm>
#include <climits>
#include <map>
#include <set>

#include "../fixtures/battle/battle_fixture.h"
#include "battle/away_pause.h"
#include "platform/ads.h"
#include "platform/host/event_log.h"
#include "platform/scene_manager.h"
#include "platform/ui_events.h"
#include "presentation/game_audio.h"

namespace korvane::testing {
namespace {

// One observed state of the countdown. The defaulted comparison includes the frame, so a list of
// these checks both what was shown and exactly when it changed.
struct Shown {
  std::int64_t frame;
  std::string text;
  bool visible;
  bool operator==(const Shown&) const = default;
};

// Tests load a level through the base fixture, step whole frames and read the game's state between
// them, so timings are exact frame numbers. The two watchers record changes over a stretch of
// frames, for tests that care when something happened and not only that it did.
class BattleFlowTest : public BattleTest {
 protected:
  // Every change of the countdown display: the number and whether it is on screen.
  std::vector<Shown> WatchCountdown(int frames) {
    // Holds changes only: with "3" first seen at frame 1, frames 2 to 60 add nothing and "2" at
    // frame 61 is the next entry. The frame is left out of that comparison, since it differs every
    // time.
    std::vector<Shown> seen;
    for (int i = 0; i < frames; ++i) {
      Frames(1);
      const Shown now{engine().time().frame(), ui().countDown->text,
                      gm().coutDownObj->activeInHierarchy()};
      if (seen.empty() || seen.back().text != now.text || seen.back().visible != now.visible)
        seen.push_back(now);
    }
    return seen;
  }

  // Per kind, the frames after the one that ended the countdown in which its enemies came on
  // the field: a spawner started in that frame's timed step first runs at the next one.
  std::map<std::string, std::vector<std::int64_t>> WatchSpawns(
      int frames, std::vector<Vec3>* positions = nullptr) {
    // Indexed by the enemy's index, so the order must match the game's numbering of kinds.
    static const char* kKinds[] = {"goblin", "sheildman", "enemyWitch", "boss"};
    std::map<std::string, std::vector<std::int64_t>> spawned;
    // Enemies are told apart by address and counted when first seen. One that leaves the field and
    // comes back as the same object is not counted again.
    std::set<EnemyController*> known;
    for (int i = 0; i < frames; ++i) {
      Frames(1);
      for (EnemyController* e : ActiveEnemies()) {
        if (!known.insert(e).second) continue;
        // Frames are counted from the end of the countdown, so an enemy seen one frame after it is
        // stored as 1. A kind that never came has no entry, which lets a comparison of whole maps
        // catch unexpected kinds too.
        spawned[kKinds[e->index]].push_back(engine().time().frame() - kCountdownFrames);
        if (positions) positions->push_back(e->gameObject()->position());
      }
    }
    return spawned;
  }
};

TEST_F(BattleFlowTest, CountdownShowsThreeTwoOneASecondApartAndHidesBeforeZeroIsSeen) {
  Load(0);
  ASSERT_TRUE(gm().coutDownObj->activeInHierarchy());
  const std::vector<Shown> seen = WatchCountdown(200);
  // The numbers change 60 frames apart, at 1, 61 and 121. The text does become "0", but in the
  // same frame the display is hidden, so a player never sees it.
  const std::vector<Shown> expected = {
      {1, "3", true}, {61, "2", true}, {121, "1", true}, {kCountdownFrames, "0", false}};
  EXPECT_EQ(seen, expected);
}

TEST_F(BattleFlowTest, EachKindSpawnsOnItsBeatAndEveryBossIsLogged) {
  Load(2);
  const auto spawned = WatchSpawns(1200);
  // At 60 frames a second the beat is 2 s: goblins and bosses start at once, shieldmen after 5 s
  // (300) and witches after 10 s (600). The watch runs on past 720, so an enemy too many would
  // show up as well.
  const std::map<std::string, std::vector<std::int64_t>> expected = {
      {"goblin", {1, 120}}, {"boss", {1}}, {"sheildman", {300, 420}}, {"enemyWitch", {600, 720}}};
  EXPECT_EQ(spawned, expected);
  EXPECT_EQ(std::count(Log::Lines().begin(), Log::Lines().end(), "gen a boss"), 1);
}

TEST_F(BattleFlowTest, BossesAreFreshCopiesOfEitherTemplate) {
  Load(4);
  // The three bosses come on the beats at 1, 120 and 240 frames after the countdown, and this
  // stops just past the third.
  Frames(kCountdownFrames + 1 + 2 * 120);
  std::vector<std::string> names;
  for (EnemyController* e : ActiveEnemies()) names.push_back(e->gameObject()->name);
  ASSERT_EQ(names.size(), 3u);
  for (const std::string& n : names) EXPECT_TRUE(n == "boss0(Clone)" || n == "boss1(Clone)") << n;
  EXPECT_EQ(std::count(Log::Lines().begin(), Log::Lines().end(), "gen a boss"), 3);
  // Full health on every one shows that no boss shares its state with another or with the
  // template.
  for (EnemyController* e : ActiveEnemies()) EXPECT_EQ(e->curretnHealth, 10.0f);
}

TEST_F(BattleFlowTest, EnemiesEnterAtTheRightEdgeInsideTheBand) {
  struct Screen {
    int w, h;
  };
  // A wide, a nearly square and a very wide screen, since the entry edge and the band are worked
  // out from the screen and not from fixed world positions.
  for (Screen screen : {Screen{1280, 720}, Screen{800, 600}, Screen{2400, 1080}}) {
    SCOPED_TRACE(std::to_string(screen.w) + "x" + std::to_string(screen.h));
    Load(2, {}, screen.w, screen.h);
    std::vector<Vec3> at;
    WatchSpawns(1000, &at);
    // Two goblins, one boss, two shieldmen and two witches; the last comes 720 frames after the
    // countdown, within the 1000 watched.
    ASSERT_EQ(at.size(), 7u);
    const Camera& camera = engine().camera();
    const float right = camera.ScreenToWorld({static_cast<float>(screen.w), 0, 0}).x;
    // The band runs from 30% to 80% of the screen's height, measured from the bottom: 216 to 576
    // pixels on a screen 720 high.
    const float low = camera.ScreenToWorld({0, 0.3f * screen.h, 0}).y;
    const float high = camera.ScreenToWorld({0, 0.8f * screen.h, 0}).y;
    for (const Vec3& p : at) {
      // Exact, because each position was taken in the frame the enemy was first seen, before it
      // had walked.
      EXPECT_EQ(p.x, right);
      EXPECT_GE(p.y, low);
      EXPECT_LE(p.y, high);
      EXPECT_EQ(p.z, 0);
    }
    // Each enemy has its own height.
    EXPECT_NE(at[0].y, at[1].y);
  }
}

TEST_F(BattleFlowTest, ClearingAWaveAdvancesTheWaveTextAndStartsTheNextCountdown) {
  Load(0);
  EXPECT_EQ(ui().wave->text, "Wave: 1/2");
  EXPECT_EQ(ui().unitInBattle->text, "Unit: 0/6");
  // Long enough for the goblin beats at 1, 120 and 240, but short of the first shieldman at 300.
  Frames(kCountdownFrames + 1 + 240);
  ASSERT_EQ(ActiveEnemies().size(), 3u);
  StrikeDownEveryEnemy();
  ASSERT_TRUE(RunUntil([this] { return ActiveEnemies().empty(); }, 120));
  // The wave counter starts at zero while the text starts at one, so 1 here goes with "Wave: 2/2"
  // below.
  EXPECT_EQ(gm().currentWave, 1);
  EXPECT_EQ(ui().wave->text, "Wave: 2/2");
  EXPECT_EQ(gm().totalKill, 3);
  Frames(1);
  EXPECT_TRUE(gm().coutDownObj->activeInHierarchy());
  EXPECT_EQ(ui().countDown->text, "3");
  // The second countdown lasts as long as the first. It is hidden in the last of these frames, and
  // the first goblin follows in the very next one.
  Frames(180);
  EXPECT_FALSE(gm().coutDownObj->activeInHierarchy());
  Frames(1);
  EXPECT_EQ(ActiveEnemies().size(), 1u) << "the next wave's first goblin";
  EXPECT_FALSE(gm().win);
}

TEST_F(BattleFlowTest, AClearedWavesLateSpawnersDoNotReleaseTheNextWaveEarly) {
  Load(0);
  Frames(kCountdownFrames + 1 + 240);
  StrikeDownEveryEnemy();  // before the shieldman spawner's first tick at 5 s
  ASSERT_TRUE(RunUntil([this] { return ActiveEnemies().empty(); }, 120));
  // This wait carries the time past 300 frames after the first countdown, when the old wave's
  // shieldman spawner would have ticked. If clearing the wave left that spawner running, its enemy
  // would appear here.
  Frames(180);
  EXPECT_TRUE(ActiveEnemies().empty()) << "nothing comes during the countdown";
  // Covers the rest of the countdown and the second wave's shieldman, who comes 300 frames after
  // it.
  Frames(400);
  ASSERT_EQ(ActiveEnemies().size(), 2u) << "the second wave: one goblin, one shieldman";
  StrikeDownEveryEnemy();
  ASSERT_TRUE(RunUntil([this] { return gm().win; }, 120));
  EXPECT_TRUE(ActiveEnemies().empty());
  // Enemies released early or twice would make the kills differ from the number the level
  // announced.
  EXPECT_EQ(gm().totalKill, gm().totalEnemy);
}

TEST_F(BattleFlowTest, TheLastWaveIsNotAdvancedPast) {
  // This level has a single wave, so its first wave is also its last.
  Load(1);
  Frames(kCountdownFrames + 2);
  StrikeDownEveryEnemy();
  ASSERT_TRUE(RunUntil([this] { return ActiveEnemies().empty(); }, 120));
  EXPECT_EQ(gm().currentWave, 0);
  EXPECT_FALSE(gm().nextWave);
  EXPECT_EQ(ui().wave->text, "Wave: 1/1");
}

// The battle fought is level 1 each time. A stored level of 1 makes it the newest, and winning
// unlocks 2; with 3 stored it is a replay and the store stays at 3.
TEST_F(BattleFlowTest, WinPaysTheRewardUnlocksOnlyFromTheNewestLevelAndFreezesBehindTheNotice) {
  struct Case {
    int storedLevel;
    int expectedLevel;
    int coins;
  };
  // Coins at the top of the int range stay there instead of wrapping to a negative balance.
  for (Case c : {Case{1, 2, 10}, Case{3, 3, 10}, Case{1, 2, INT_MAX - 1}, Case{1, 2, INT_MAX}}) {
    SCOPED_TRACE(c.storedLevel);
    SCOPED_TRACE(c.coins);
    Load(1, [&](SettingsStore& s) {
      s.SetInt("level", c.storedLevel);
      s.SetInt("coin", c.coins);
    });
    Frames(kCountdownFrames + 2);
    ASSERT_EQ(ActiveEnemies().size(), 1u);
    // Taken before the win and compared as a difference, so requests made earlier do not count.
    const int adsBefore = engine().ads().requests();
    // Drops the sounds of the fight so far, so that the jingle found below belongs to the win.
    engine().events().Clear();
    StrikeDownEveryEnemy();
    ASSERT_TRUE(RunUntil([this] { return gm().win; }, 120));
    EXPECT_EQ(store().GetInt("level"), c.expectedLevel);
    // The sum is formed only where it fits in an int; at INT_MAX - 1 and INT_MAX the test would
    // itself overflow by adding the reward, so the cap is expected directly.
    EXPECT_EQ(store().GetInt("coin"),
              c.coins < INT_MAX - 1 ? c.coins + gm().coinReward[1] : INT_MAX);
    EXPECT_EQ(engine().time().timeScale, 0);
    EXPECT_TRUE(gm().finishGameNotice->activeInHierarchy());
    EXPECT_EQ(ui().noticeBoard->sprite->name, "notice_win_board");
    EXPECT_EQ(ui().arrow->sprite->name, "notice_win_ribbon");
    EXPECT_EQ(ui().doiCanh->sprite->name, "notice_win_wings");
    EXPECT_EQ(ui().noticeText->sprite->name, "notice_win_text");
    EXPECT_EQ(ui().retryOrNextLevel->text, "Next Level");
    EXPECT_EQ(engine().ads().requests(), adsBefore + 1);
    bool jingle = false;
    for (const auto& e : engine().events().events())
      if (e.value("event", "") == "sound" && e.value("clip", "") == "win_jingle") jingle = true;
    EXPECT_TRUE(jingle);
  }
}

TEST_F(BattleFlowTest, NextLevelAfterAWinAndBackToTheMenuAfterTheLast) {
  Load(1);
  Frames(kCountdownFrames + 2);
  StrikeDownEveryEnemy();
  ASSERT_TRUE(RunUntil([this] { return gm().win; }, 120));
  // The same button serves both ends of this test: it starts the next level while there is one,
  // and leads to the menu after the last.
  Tap("retryOrNext");
  EXPECT_EQ(Menu::level, 2);
  EXPECT_EQ(engine().scenes().currentIndex(), kBattleSceneIndex);
  EXPECT_EQ(engine().time().timeScale, 1);
  EXPECT_EQ(ui().wave->text, "Wave: 1/2") << "level 2 has two waves";

  Load(4);
  // The last level sends three bosses on the beats at 1, 120 and 240, and all must be on the field
  // before they are struck down, or the win would not come in time.
  Frames(kCountdownFrames + 1 + 2 * 120 + 1);
  StrikeDownEveryEnemy();
  ASSERT_TRUE(RunUntil([this] { return gm().win; }, 120));
  Tap("retryOrNext");
  EXPECT_EQ(engine().scenes().currentName(), "Menu");
  EXPECT_EQ(Menu::level, 5) << "past the last level: the menu shows the campaign's end";
}

// Leaving the won last level moves Menu.level past the table for the menu's sake; what the
// battle still does before its scene goes (a unit released in that frame) reads the last level.
TEST_F(BattleFlowTest, LeavingTheWonLastLevelLeavesTheBattleReadingTheLastLevel) {
  Load(0);
  const int last = static_cast<int>(gm().levels.size());
  Load(last - 1);
  // Set by hand instead of fought for, as only leaving after a win moves the level on.
  gm().win = true;
  gm().ToMenu();
  // ToMenu is called without running a frame, so the scene change is still to come and the battle
  // is alive with a level index one past its table.
  ASSERT_EQ(Menu::level, last);
  // Compares addresses: the battle must fall back to the last entry itself, not read past the end.
  EXPECT_EQ(&gm().level(), &gm().levels.back());
  ui().SetUnitInBattle(1);
  EXPECT_EQ(ui().unitInBattle->text, "Unit: 1/" + std::to_string(gm().levels.back().unitPerLevel));
}

TEST_F(BattleFlowTest, PauseFreezesTheCountdownAndResumeContinuesWhereItStopped) {
  Load(0);
  Frames(70);
  EXPECT_EQ(ui().countDown->text, "2");
  Tap("pause");
  EXPECT_EQ(engine().time().timeScale, 0);
  EXPECT_TRUE(gm().pausePanel->activeInHierarchy());
  EXPECT_EQ(engine().ads().requests(), 1);
  // Ten seconds of frames with time standing still; unpaused they would finish the countdown and
  // bring on enemies.
  Frames(600);
  EXPECT_EQ(ui().countDown->text, "2");
  EXPECT_TRUE(ActiveEnemies().empty());
  Tap("resume");
  EXPECT_EQ(engine().time().timeScale, 1);
  EXPECT_FALSE(gm().pausePanel->activeInHierarchy());
  // The number turns 2 s of game time after the start, in the frame that runs from 120
  // frames of game time to 121: no time was lost or skipped while paused.
  EXPECT_TRUE(RunUntil([this] { return ui().countDown->text == "1"; }, 60));
  // At least 70 frames of game time ran before the pause, so at most 51 were left. Had the 600
  // paused frames counted, this time would be far higher.
  EXPECT_EQ(engine().time().now(), 121 * kTicksPerFrame);
}

// Escape toggles the pause panel as its buttons do, but not over the end notice, whose time
// stands still too.
TEST_F(BattleFlowTest, EscapePausesAndASecondEscapeResumes) {
  Load(0);
  // A queued key takes effect when a frame runs, so each press is followed by one.
  const auto escape = [this] {
    engine().input().QueueKey("escape");
    Frames(1);
  };
  escape();
  EXPECT_EQ(engine().time().timeScale, 0);
  EXPECT_TRUE(gm().pausePanel->activeInHierarchy());
  escape();
  EXPECT_EQ(engine().time().timeScale, 1);
  EXPECT_FALSE(gm().pausePanel->activeInHierarchy());

  // Sets up the state of an ended battle by hand: time stopped and the notice open. Stopped time
  // alone therefore cannot tell a pause from an end.
  engine().time().timeScale = 0;
  gm().finishGameNotice->SetActive(true);
  escape();
  EXPECT_FALSE(gm().pausePanel->activeInHierarchy());
}

// A window left or a page hidden: a battle being fought pauses as its pause button does, and
// nothing else changes.
TEST_F(BattleFlowTest, LookingAwayPausesOnlyABattleBeingFought) {
  Load(0);
  PauseBattleWhileAway(engine());
  EXPECT_EQ(engine().time().timeScale, 0);
  EXPECT_TRUE(gm().pausePanel->activeInHierarchy());
  // Leaving the window and hiding the page can both be reported for one absence, so the call must
  // not toggle the way Escape does.
  PauseBattleWhileAway(engine());
  EXPECT_TRUE(gm().pausePanel->activeInHierarchy()) << "a second look away does not resume";
  Tap("resume");
  EXPECT_EQ(engine().time().timeScale, 1);

  engine().time().timeScale = 0;
  gm().finishGameNotice->SetActive(true);
  PauseBattleWhileAway(engine());
  EXPECT_FALSE(gm().pausePanel->activeInHierarchy()) << "the end notice stays alone";

  // Puts the battle back into play, so that the pause and home buttons can be used to reach the
  // menu.
  gm().finishGameNotice->SetActive(false);
  engine().time().timeScale = 1;
  Tap("pause");
  Tap("home");
  ASSERT_EQ(engine().scenes().currentIndex(), 0);
  // Running time is set explicitly, so a pause wrongly applied in the menu would show as 0.
  engine().time().timeScale = 1;
  PauseBattleWhileAway(engine());
  EXPECT_EQ(engine().time().timeScale, 1) << "the menu has no battle to pause";
}

TEST_F(BattleFlowTest, PauseIndicesOutsideZeroToThreeDoNothing) {
  Load(0);
  // One index just past each end of the range; neither may touch the time, the panel or the scene.
  for (int index : {4, -1}) {
    gm().Pause(index);
    EXPECT_EQ(engine().time().timeScale, 1);
    EXPECT_FALSE(gm().pausePanel->activeInHierarchy());
    EXPECT_FALSE(engine().scenes().changePending());
  }
}

TEST_F(BattleFlowTest, PauseRestartAndHomeLoadScenes) {
  Load(0);
  Tap("pause");
  Tap("retry");
  EXPECT_EQ(engine().scenes().currentIndex(), kBattleSceneIndex);
  // Pausing stopped the time, and the scale belongs to the engine, not to the scene. Unless
  // restart and home set it back, the next scene would stand still.
  EXPECT_EQ(engine().time().timeScale, 1);
  EXPECT_EQ(ui().countDown->text, "3") << "a fresh battle";
  Tap("pause");
  Tap("home");
  EXPECT_EQ(engine().scenes().currentIndex(), 0);
  EXPECT_EQ(engine().time().timeScale, 1);
}

// A stored 0 means on and 1 means off. Any other value is shown and heard as on, but a tap leaves
// it alone.
struct SwitchCase {
  const char* name;
  bool stored;  // whether the key is written before the battle
  int value;
  const char* pictureAtStart;
  bool mutedAtStart;
  // Whether a tap on the switch changes the stored value.
  bool toggles;
};

TEST_F(BattleFlowTest, MusicAndSoundSwitchesFollowTheStore) {
  const SwitchCase cases[] = {
      {"fresh store", false, 0, "_on", false, true},
      {"switched off", true, 1, "_off", true, true},
      {"not a switch value", true, 2, "_on", false, false},
  };
  for (const SwitchCase& c : cases) {
    // Index 0 is the music switch with its channel source2, index 1 the effects switch with
    // source; both must follow the same rules.
    for (int index : {0, 1}) {
      const std::string key = index == 0 ? "music" : "sound";
      SCOPED_TRACE(std::string(c.name) + " " + key);
      Load(0, [&](SettingsStore& s) {
        // The fresh case writes nothing, so the switch has to work from a missing key; its value
        // of 0 is what two taps should leave in the store.
        if (c.stored) s.SetInt(key, c.value);
      });
      Image* picture = index == 0 ? ui().music : ui().sound;
      AudioChannel* channel = index == 0 ? Audio::instance->source2 : Audio::instance->source;
      EXPECT_EQ(picture->sprite->name, key + c.pictureAtStart);
      EXPECT_EQ(channel->mute, c.mutedAtStart);
      if (index == 0) {
        EXPECT_TRUE(channel->isPlaying()) << "muted music still plays";
      }

      Tap(key);
      // Values other than 0 and 1 end here, because the flip below makes sense for those two
      // alone: 1 - 2 would give -1.
      if (!c.toggles) {
        EXPECT_EQ(store().GetInt(key), c.value);
        EXPECT_EQ(picture->sprite->name, key + c.pictureAtStart);
        EXPECT_EQ(channel->mute, c.mutedAtStart);
        continue;
      }
      const int flipped = 1 - c.value;
      EXPECT_EQ(store().GetInt(key), flipped);
      EXPECT_EQ(picture->sprite->name, key + (flipped == 1 ? "_off" : "_on"));
      EXPECT_EQ(channel->mute, flipped == 1);
      // The second tap has to bring back the store and the channel as they were at the start.
      Tap(key);
      EXPECT_EQ(store().GetInt(key), c.value);
      EXPECT_EQ(channel->mute, c.mutedAtStart);
    }
  }
}

TEST_F(BattleFlowTest, AFreshStoreGivesArmySizeZeroAndNoHero) {
  Load(0);
  EXPECT_EQ(gm().totalUnit, gm().armySize[0]);
  EXPECT_EQ(ui().totalUnit->text, std::to_string(gm().armySize[0]));
  // activeSelf is the hero's own switch and does not depend on its parents being active.
  for (GameObject* hero : gm().hero) EXPECT_FALSE(hero->activeSelf());
}

TEST_F(BattleFlowTest, OnlyTheHeroStoredAsExactlyOneIsSwitchedOn) {
  Load(0, [](SettingsStore& s) {
    // Not zero, yet not a choice either: a test for any non-zero value would wrongly switch this
    // hero on.
    s.SetInt("usehero1", 2);
    s.SetInt("usehero2", 1);
    s.SetInt("armysizelevel", 3);
  });
  std::vector<bool> on;
  for (GameObject* hero : gm().hero) on.push_back(hero->activeSelf());
  // The number in the key is the index in the list, counted from 0: usehero2 switches on the third
  // entry, and heroes without a stored key stay off.
  EXPECT_EQ(on, (std::vector<bool>{false, false, true, false}));
  EXPECT_EQ(gm().totalUnit, gm().armySize[3]);
}

TEST_F(BattleFlowTest, AFullPoolDelaysTheSpawnSoTheWaveCanStillBeCleared) {
  Load(3);
  // The level sends twelve goblins, at 1, 120 and so on up to 1320 frames after the countdown. All
  // twelve beats have passed here, but only ten goblins found a place.
  Frames(kCountdownFrames + 1 + 11 * 120);
  EXPECT_EQ(ActiveEnemies().size(), 10u) << "the pool holds ten goblins";
  StrikeDownEveryEnemy();
  // Waits for the kills and not for an empty field, since a held-back goblin may enter as soon as
  // a place is free.
  ASSERT_TRUE(RunUntil([this] { return gm().totalKill == 10; }, 120));
  // Two beats, one for each goblin still owed. Had their spawns been dropped instead of delayed,
  // the field would stay empty and the wave could not be won.
  Frames(2 * 120);
  EXPECT_EQ(ActiveEnemies().size(), 2u) << "the two held-back goblins";
  StrikeDownEveryEnemy();
  EXPECT_TRUE(RunUntil([this] { return gm().win; }, 120));
  EXPECT_EQ(gm().totalKill, 12);
}

// A button answers its press with a click on the effects channel, muted by the sound switch
// as the other effects are (0 on, 1 off).
TEST_F(BattleFlowTest, AButtonPressClicksOnTheEffectsChannelWhichTheSoundSwitchMutes) {
  for (int sound : {0, 1}) {
    SCOPED_TRACE(sound);
    Load(0, [&](SettingsStore& s) { s.SetInt("sound", sound); });
    // Sounds from loading the battle are dropped, so the count below covers the tap alone.
    engine().events().Clear();
    Tap("pause");
    int clicks = 0;
    for (const auto& e : engine().events().events())
      if (e.value("event", "") == "sound" && e.value("clip", "") == "button_click") {
        ++clicks;
        EXPECT_EQ(e.value("kind", ""), "oneshot");
        EXPECT_EQ(e.value("channel", ""), "source");
        // A muted click is still logged, marked as muted, so the number of clicks is 1 in both
        // rounds.
        EXPECT_EQ(e.value("muted", false), sound == 1);
      }
    EXPECT_EQ(clicks, 1);
  }
}

}  // namespace
}  // namespace korvane::testing
