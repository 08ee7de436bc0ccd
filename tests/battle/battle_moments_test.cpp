// What the battle tells beside its rules: the boss banner and bar, the first-time hints, the
// defeat tips, the achievements it marks, and the settings panel reached from the pause panel,
// none of which changes how the battle goes.
#include "battle/battle_moments.h"

#include <set>

#include "../fixtures/battle/battle_fixture.h"
#include "battle/castle.h"
#include "battle/object_pooling.h"
#include "battle/speed_switch.h"
#include "menu/achievements.h"
#include "platform/particles.h"
#include "platform/sprite_renderer.h"
#include "presentation/game_audio.h"
#include "scenes/menu_scene.h"
#include "units/player_controller.h"

namespace korvane::testing {
namespace {

// Reads what BattleMoments shows, through the scene's named objects. The tests drive a battle by
// frames and taps, check the lines and plates on the way, and then call Leave before reading the
// keys that are written as the scene goes.
class BattleMomentsTest : public BattleTest {
 protected:
  // Looked up on each call, so no reference is held from one Load to the next.
  BattleMoments& moments() { return *Object("BattleMoments")->GetComponent<BattleMoments>(); }
  // A plate under a hidden parent counts as not showing, whatever its own flag says.
  bool Showing(const char* name) { return Object(name)->activeInHierarchy(); }
  std::string Line() { return TextOf(moments().noticeText); }
  float BossFill() { return moments().bossFill->fillAmount; }
  // The battle writes its own keys as its scene goes.
  void Leave() { engine().LoadSceneNow(kMenuSceneIndex); }
};

TEST_F(BattleMomentsTest, ABossWaveShowsItsBannerThenTheBossesBarWhileOneLives) {
  Load(4);  // one wave of three bosses, two seconds apart
  // Bosses are looked for once in a scan period, so the wait after the countdown covers a whole
  // period and one frame more.
  Frames(kCountdownFrames + BattleMoments::kScanPeriod + 1);
  EXPECT_TRUE(Showing("momentPlate"));
  EXPECT_EQ(Line(), "A boss is coming!");
  EXPECT_FALSE(Showing("bossBar")) << "one thing at a time on the line";
  // Messages queue on one line: the banner has its full time, then the hint, and only after both
  // does the bar appear.
  Frames(BattleMoments::kNoticeFrames);
  EXPECT_EQ(Line(), moments().bossHint.text) << "the first boss ever";
  Frames(BattleMoments::kNoticeFrames);
  EXPECT_FALSE(Showing("momentPlate"));
  ASSERT_TRUE(Showing("bossBar"));
  ASSERT_EQ(moments().bosses().size(), 3u) << "each boss of the wave is found";
  EXPECT_FLOAT_EQ(BossFill(), 1);
  // Three bosses at a quarter each give a quarter for the whole bar, as the fill is their summed
  // share.
  for (EnemyController* boss : moments().bosses()) boss->curretnHealth = boss->rootHealth / 4;
  Frames(1);
  EXPECT_FLOAT_EQ(BossFill(), 0.25f);
  // A fallen boss leaves both the health and the total. Two left at a quarter still make 0.25;
  // counting the fallen one's full health would give about 0.17.
  moments().bosses()[0]->curretnHealth = -0.05f;
  Frames(1);
  EXPECT_FLOAT_EQ(BossFill(), 0.25f) << "the living ones' share";
  for (EnemyController* boss : moments().bosses()) boss->curretnHealth = -0.05f;
  Frames(1);
  EXPECT_FALSE(Showing("bossBar")) << "no boss lives";
  EXPECT_EQ(store().GetInt("hintboss"), 0) << "not while the battle runs";
  Leave();
  EXPECT_EQ(store().GetInt("hintboss"), 1);
  EXPECT_EQ(store().GetInt("achievementbossslayer"), 1);

  // With the hint already stored the line has only the banner to show, so the bar is up after one
  // notice period instead of two.
  Load(4, [](SettingsStore& s) { s.SetInt("hintboss", 1); });
  Frames(kCountdownFrames + BattleMoments::kScanPeriod + 1);
  EXPECT_EQ(Line(), "A boss is coming!") << "the banner comes every time";
  Frames(BattleMoments::kNoticeFrames);
  EXPECT_TRUE(Showing("bossBar")) << "the hint only once";
}

TEST_F(BattleMomentsTest, EachFirstTimeHintShowsOnceAndIsKept) {
  Load(0);
  Frames(2);
  // On a fresh store the first three slots are locked, and tapping one brings up the hint for it.
  Tap("slot0");
  EXPECT_EQ(Line(), moments().lockedHint.text);
  // An empty reserve makes the second hint due while the first still shows, so it has to wait its
  // turn.
  gm().totalUnit = 0;
  Frames(BattleMoments::kNoticeFrames + 1);
  EXPECT_EQ(Line(), moments().reserveHint.text) << "after the one showing";
  Frames(BattleMoments::kNoticeFrames + 1);
  // Another locked slot is tapped while the reserve is still empty, so both causes are present
  // again and still nothing may show.
  Tap("slot1");
  Frames(2);
  EXPECT_FALSE(Showing("momentPlate")) << "neither comes again";
  Leave();
  EXPECT_EQ(store().GetInt("hintlocked"), 1);
  EXPECT_EQ(store().GetInt("hintreserve"), 1);
  EXPECT_EQ(store().GetInt("hintboss"), 0);

  // The stored key silences the hint in a later battle too, not just in the one that showed it.
  Load(0, [](SettingsStore& s) { s.SetInt("hintlocked", 1); });
  Frames(2);
  Tap("slot2");
  EXPECT_FALSE(Showing("momentPlate"));
}

TEST_F(BattleMomentsTest, EachLostBattleCarriesTheNextTipAndAWonOneNone) {
  // The stored count picks the tip and wraps round, so 7 comes back to tip 0. A negative count is
  // read as 0.
  const struct { int storedDefeats, tip; } cases[] = {{0, 0}, {1, 1}, {7, 0}, {-3, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.storedDefeats);
    Load(1, [&](SettingsStore& s) { s.SetInt("defeats", c.storedDefeats); });
    // The castle is left barely standing, so the defeat comes from an enemy's blow through the
    // game's own course and not from a call made by the test.
    Castle::instance->health = 0.01f;
    ASSERT_TRUE(RunUntil([this] { return gm().finishGameNotice->activeInHierarchy(); }, 4000));
    Frames(1);
    ASSERT_FALSE(gm().win);
    EXPECT_EQ(TextOf(moments().defeatTip), moments().tips[static_cast<size_t>(c.tip)]);
    Leave();
    // The count itself goes on without wrapping, from 7 to 8, while -3 is raised to 0 first and
    // stored as 1.
    EXPECT_EQ(store().GetInt("defeats"), std::max(c.storedDefeats, 0) + 1);
  }
  Load(1);
  // The two extra frames let the enemy take the field; before that there would be nothing to
  // strike down.
  Frames(kCountdownFrames + 2);
  StrikeDownEveryEnemy();
  ASSERT_TRUE(RunUntil([this] { return gm().finishGameNotice->activeInHierarchy(); }, 200));
  Frames(1);
  EXPECT_EQ(TextOf(moments().defeatTip), "");
  Leave();
  // Only losses count, so a win on a fresh store leaves the number at 0.
  EXPECT_EQ(store().GetInt("defeats"), 0);
}

TEST_F(BattleMomentsTest, TheBattleMarksItsAchievementsAndToastsThemAtTheEnd) {
  Load(1, [](SettingsStore& s) { s.SetInt("level", 1); });
  Frames(kCountdownFrames + 2);
  GameObject* archer = ObjectPooling::instance->pooledAcher[0];
  // The merge achievement goes by the unit's level on the field, so setting it directly stands in
  // for the merges.
  archer->GetComponent<PlayerController>()->unitLevel = 2;
  archer->SetActive(true);
  // The battle needs a frame with the archer active to notice its level.
  Frames(1);
  EXPECT_FALSE(Showing("toastPlate")) << "not over the battle";
  // Taken off again, so that it has no further part in the fight.
  archer->SetActive(false);
  StrikeDownEveryEnemy();
  ASSERT_TRUE(RunUntil([this] { return gm().finishGameNotice->activeInHierarchy(); }, 200));
  Frames(2);
  EXPECT_TRUE(Showing("toastPlate"));
  // The merge was marked during the battle, before the win, so its toast comes first.
  EXPECT_EQ(TextOf(Object("toastText")->GetComponent<Text>()), "Achievement: Master merger");
  // A set leaves the order of the other toasts free. Four are read and four different ones
  // expected, so a repeated toast would fail the comparison.
  std::set<std::string> told;
  // The castle stands untouched, so the win's three stars, kept as the notice shows, count too.
  for (int toast = 0; toast < 4; ++toast, Frames(Achievements::kToastFrames))
    told.insert(TextOf(Object("toastText")->GetComponent<Text>()));
  EXPECT_EQ(told,
            (std::set<std::string>{"Achievement: Master merger", "Achievement: First victory",
                                   "Achievement: Not one fallen", "Achievement: Untouched walls"}));
  Leave();
  EXPECT_EQ(store().GetInt("achievementmerge3"), 1);
  EXPECT_EQ(store().GetInt("achievementnolosses"), 1);
  EXPECT_EQ(store().GetInt("achievementthreestars"), 1);
  EXPECT_EQ(store().GetInt("achievementfirstwin"), 1) << "the win's own level key";
}

TEST_F(BattleMomentsTest, ThePausePanelsSettingsChangeTheHudAndTheLooksAtOnce) {
  Load(0);
  Frames(2);
  Tap("pause");
  Tap("settings");
  ASSERT_TRUE(Showing("SettingsBoard"));
  // Ten taps bring the music down to nothing, which is kept as switched off: the key reads 1 for
  // off and 0 for on.
  for (int i = 0; i < 10; ++i) Tap("musicDown");
  EXPECT_EQ(store().GetInt("music"), 1);
  EXPECT_EQ(ui().music->sprite->name, "music_off") << "the HUD's switch says so";
  Tap("speedToggle");
  // The panel's toggle has to reach the switch in the battle, not just change its own label.
  EXPECT_EQ(Object("speedSwitch")->GetComponent<SpeedSwitch>()->speed, 2);
  Tap("barsToggle");
  Tap("effectsToggle");
  // The pooled archers are checked whether or not they are in play, since one brought out later
  // must already wear the changed bar.
  for (GameObject* o : ObjectPooling::instance->pooledAcher) {
    EXPECT_EQ(o->FindChild("healthbar")->GetComponent<SpriteRenderer>()->picture->name,
              "healthbar_fill_safe");
  }
  // An inactive mark takes away 1000, so one left off sinks the whole count: 79 on and one off
  // give -921. The mark's own flag is read because a pooled figure may itself be inactive.
  int marks = 0;
  for (GameObject* o : engine().world().objects())
    if (o->name == "barmark") marks += o->activeSelf() ? 1 : -1000;
  EXPECT_GE(marks, 60) << "every pooled figure's bar is marked";
  EXPECT_EQ(gm().witchEff->startColor.a, 0) << "effects run unseen";
  // Escape must close only the topmost panel; closing both would set the battle going from within
  // the settings.
  engine().input().QueueKey("escape");
  Frames(1);
  EXPECT_FALSE(Showing("SettingsBoard"));
  EXPECT_TRUE(gm().pausePanel->activeSelf()) << "Escape closes the settings, not the pause";
  Tap("resume");
  Tap("music");
  EXPECT_EQ(store().GetInt("music"), 0) << "the rules' switch turns it back on";
  EXPECT_FALSE(Audio::instance->source2->mute);
  // Turning the music down to nothing did not store a volume of zero, so switching it on makes it
  // heard again.
  EXPECT_FLOAT_EQ(Audio::instance->source2->volume, 0.1f) << "at the volume it had";
}

// The hints, toasts, looks and marks read the battle and write only keys of their own: a battle
// fought with all of them shown already, or with every look changed, goes as it went.
TEST_F(BattleMomentsTest, NothingTheyShowChangesHowTheBattleGoes) {
  // The outcome of one fight. The random state is part of it because a single extra draw shows
  // there even when everything else happens to agree.
  struct Result {
    Random::State random;
    float castle;
    int kills, wave, fallen;
    bool won, over;
  };
  const auto fight = [this](const std::function<void(SettingsStore&)>& prepare) {
    Load(2, prepare);
    // Restored after Load, so that draws made while the scene is built, such as the slot icons,
    // cannot set the two fights apart.
    engine().random().Restore({42, 7});
    Frames(2400);
    return Result{engine().random().state(),
                  Castle::instance->health,
                  gm().totalKill,
                  gm().currentWave,
                  gm().totalKilled,
                  gm().win,
                  gm().finishGameNotice->activeInHierarchy()};
  };
  const Result plain = fight({});
  const Result dressed = fight([](SettingsStore& s) {
    // The hint and achievement keys keep those messages from showing, while the two look keys
    // change the drawing, so this fight differs from the plain one in both ways.
    for (const char* key : {"hintboss", "hintreserve", "hintlocked", "colourbars", "fewereffects",
                            "achievementbossslayer"})
      s.SetInt(key, 1);
  });
  EXPECT_TRUE(plain.random == dressed.random);
  // Compared exactly: both fights take the same steps from the same state, so any difference in
  // health means that something interfered.
  EXPECT_EQ(plain.castle, dressed.castle);
  EXPECT_EQ(plain.kills, dressed.kills);
  EXPECT_EQ(plain.wave, dressed.wave);
  EXPECT_EQ(plain.fallen, dressed.fallen);
  EXPECT_EQ(plain.won, dressed.won);
  EXPECT_EQ(plain.over, dressed.over);
}

}  // namespace
}  // namespace korvane::testing
