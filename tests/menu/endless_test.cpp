// The endless battles through the menu the way a player goes: offered on the map once the last
// level is won, a run that pays each cleared wave and keeps the best, its end notice, the way
// back to the map and the campaign; the daily battle fought from the day's recipe.
#include <string>

#include "app/common/content_dirs.h"
#include "battle/castle.h"
#include "battle/endless_run.h"
#include "battle/endless_waves.h"
#include "battle/game_manager.h"
#include "battle/ui_manager.h"
#include "menu/endless_choice.h"
#include "menu_fixture.h"
#include "platform/assets.h"
#include "platform/content_file.h"
#include "platform/scene_manager.h"
#include "platform/world.h"
#include "scenes/battle_parts.h"
#include "units/enemy_controller.h"

namespace {

using korvane::EndlessChoice;
using korvane::GameManager;
using korvane::Menu;

class EndlessTest : public MenuTest {
 protected:
  // Menu::level and EndlessChoice::mode are static and outlive the engine of one test, so both go
  // back to the campaign's start here; otherwise the next test would begin in the mode this one
  // chose.
  void TearDown() override {
    Menu::level = 0;
    EndlessChoice::mode = EndlessChoice::kCampaign;
  }
  void ToMap(const Saved& saved) {
    Start(saved);
    if (Shown("TitleNotice")) Tap("TitleNotice");  // at the first start only
    Tap("PlayButton");
    Frames(2);
  }
  // Gives a scene change at most 200 frames, then one more frame in the new scene before the
  // caller reads it. A failed ASSERT leaves only this helper, so the calling test runs on.
  void UntilScene(int index) {
    for (int i = 0; i < 200 && engine().scenes().currentIndex() != index; ++i) Frames(1);
    ASSERT_EQ(engine().scenes().currentIndex(), index);
    Frames(1);
  }
  // Only lowers the health below zero; the enemies fall when the game next runs a frame, so a call
  // to Frames has to follow. Inactive objects are left alone.
  void StrikeDownEnemies() {
    for (korvane::GameObject* o : engine().world().objects())
      if (auto* e = o->GetComponent<korvane::EnemyController>(); e && o->activeInHierarchy())
        e->curretnHealth = -0.05f;
  }
  // Valid only once a battle has loaded, so call UntilScene(1) first.
  GameManager& gm() { return *GameManager::instance; }
  std::string WaveText() { return korvane::UIManager::instance->wave->text; }
};

TEST_F(EndlessTest, TheMapOffersTheEndlessBattlesOnceTheLastLevelIsWon) {
  // 19 is the edge: the last level is open but not yet won. The saved best of 7 is there in each
  // round, so it cannot be what brings the buttons out.
  for (const int won : {0, 19, 20}) {
    SCOPED_TRACE("levels won " + std::to_string(won));
    store().DeleteAll();
    ToMap({{"level", won}, {"Tutorial", 1}, {"endlessbest", 7}});
    EXPECT_EQ(Shown("EndlessButton"), won == 20);
    EXPECT_EQ(Shown("DailyButton"), won == 20);
    if (won == 20) {
      EXPECT_EQ(TextOf("EndlessBest"), "Best: 7 waves");
    }
  }
}

TEST_F(EndlessTest, ARunPaysEachClearedWaveKeepsTheBestAndEndsAtTheCastlesFall) {
  ToMap({{"level", 20}, {"Tutorial", 1}, {"coin", 100}, {"endlessbest", 1}});
  Tap("EndlessButton");
  UntilScene(1);
  // Levels count from 0, so 19 is the twentieth.
  EXPECT_EQ(Menu::level, 19) << "fought in the last level's place";
  EXPECT_EQ(TextOf("levelText"), "Endless");
  EXPECT_EQ(WaveText(), "Wave: 1");
  ASSERT_EQ(gm().level().wave.size(), 100u);
  EXPECT_EQ(gm().level().wave[4].boss, 1);

  // The limit is 7200 frames, two minutes at 60 a second, so a stuck wave fails the test instead
  // of hanging it. currentWave counts from 0: at 2, two waves are cleared and the third is on,
  // shown as "Wave: 3".
  for (int i = 0; i < 60 * 120 && gm().currentWave < 2; ++i) {
    StrikeDownEnemies();
    Frames(1);
  }
  ASSERT_EQ(gm().currentWave, 2);
  Frames(1);
  EXPECT_EQ(WaveText(), "Wave: 3");
  // The first wave pays 30 and the second 40, so the 100 saved coins become 170; the saved best of
  // 1 gives way to 2.
  EXPECT_EQ(store().GetInt("coin"), 100 + 30 + 40);
  EXPECT_EQ(store().GetInt("endlessbest"), 2);

  // Left to the enemy, the castle falls at the next blow.
  korvane::Castle::instance->health = 0;
  for (int i = 0; i < 60 * 120 && !gm().finishGameNotice->activeInHierarchy(); ++i) Frames(1);
  ASSERT_TRUE(gm().finishGameNotice->activeInHierarchy());
  Frames(2);
  const korvane::EndlessRun& run = *korvane::EndlessRun::instance;
  EXPECT_TRUE(run.ended);
  // Read from the run, not fixed at 2. The run has passed the saved best of 1, so the notice must
  // give the same number for the waves cleared and for the best.
  const std::string waves = std::to_string(run.cleared);
  EXPECT_EQ(TextOf("endlessResult"), "Waves cleared: " + waves + " (best " + waves + ")");
  EXPECT_EQ(TextOf("coinsEarned"), "Coins earned: " + std::to_string(run.coinsEarned));
  // What happens once the notice shows counts no more.
  gm().currentWave = gm().currentWave + 1;
  Frames(2);
  EXPECT_EQ(std::to_string(run.cleared), waves);

  Tap("toMenu");
  UntilScene(0);
  EXPECT_TRUE(Shown("RoadMap")) << "back at the map";
  EXPECT_FALSE(Shown("CampaignEndShade"));
  EXPECT_EQ(EndlessChoice::mode, EndlessChoice::kCampaign);
  Tap("MapBack");
  Tap("ContinueButton");
  UntilScene(1);
  // The endless run was fought with Menu::level at 19 too, so only the caption tells that Continue
  // opened the campaign's level: index 19, shown as 20.
  EXPECT_EQ(TextOf("levelText"), "Level 20") << "the campaign's own level again";
}

TEST_F(EndlessTest, TheDailyBattleIsFoughtFromTheDaysRecipe) {
  ToMap({{"level", 20}, {"Tutorial", 1}});
  Tap("DailyButton");
  UntilScene(1);
  const int today = EndlessChoice::Today();
  EXPECT_EQ(EndlessChoice::day, today);
  EXPECT_EQ(TextOf("levelText"), "Daily");
  const korvane::Assets content(korvane::AssetsDef{korvane::DefaultContentDir(), {}});
  // The expected waves come from the same content file and the same functions as the game's, so a
  // change of the recipe's numbers needs no change here; what is tested is that the day's recipe
  // reaches the battle.
  const korvane::EndlessRecipe recipe =
      korvane::ReadEndlessRecipe(content.Open("battle/endless.json").root());
  const korvane::Level expected = korvane::EndlessLevel(korvane::DailyRecipe(recipe, today));
  // Must stop the test on a mismatch, since the loop below indexes the battle's waves by the
  // expected count.
  ASSERT_EQ(gm().level().wave.size(), expected.wave.size());
  for (size_t w = 0; w < expected.wave.size(); ++w) {
    EXPECT_EQ(gm().level().wave[w].goblin, expected.wave[w].goblin) << w;
    EXPECT_EQ(gm().level().wave[w].sheleman, expected.wave[w].sheleman) << w;
    EXPECT_EQ(gm().level().wave[w].witch, expected.wave[w].witch) << w;
  }
}

TEST(EndlessDayTest, DaysReadAsDatesOfTheirCalendar) {
  EXPECT_EQ(EndlessChoice::DayText(0), "1970-01-01");
  EXPECT_EQ(EndlessChoice::DayText(20821), "2027-01-03");
  // A leap day in a century year: 10957 days lead to 2000-01-01, and 31 + 28 more to February 29.
  EXPECT_EQ(EndlessChoice::DayText(11016), "2000-02-29");
}

}  // namespace
