// What a battle keeps for the menu beside its rules: a level's best stars, its challenge (the
// same battle with the challenge table's waves, rewards and stars), and the kinds met.
#include <gtest/gtest.h>

#include <string>

#include "../fixtures/battle/battle_fixture.h"
#include "battle/castle.h"
#include "units/enemy_controller.h"

namespace korvane::testing {
namespace {

class BattleProgressTest : public BattleTest {
 protected:
  // Past the countdown, every enemy of the one-goblin level 1 struck down: the win is paid.
  void WinWithCastleShare(float share) {
    Castle::instance->health = gm().castleHp[0] * share;
    ASSERT_TRUE(RunUntil([this] { return !ActiveEnemies().empty(); }, 400));
    StrikeDownEveryEnemy();
    ASSERT_TRUE(RunUntil([this] { return gm().win; }, 120));
  }
};

// The best of every win is kept: a worse win leaves it, a better one raises it.
TEST_F(BattleProgressTest, ALevelKeepsTheBestStarsOfItsWins) {
  struct Case {
    int before;
    float castleShare;
    int kept;
  };
  for (const Case c : {Case{0, 1, 3}, Case{0, 0.5f, 2}, Case{3, 0.1f, 3}, Case{1, 0.5f, 2}}) {
    SCOPED_TRACE(std::to_string(c.before) + " stars before, castle at " +
                 std::to_string(c.castleShare));
    Load(1, [&](SettingsStore& s) {
      if (c.before) s.SetInt("stars1", c.before);
    });
    WinWithCastleShare(c.castleShare);
    EXPECT_EQ(store().GetInt("stars1"), c.kept);
    EXPECT_EQ(store().GetInt("challengestars1"), 0);
  }
}

TEST_F(BattleProgressTest, ALossKeepsTheStarsAsTheyWere) {
  Load(1, [](SettingsStore& s) { s.SetInt("stars1", 2); });
  ui().SetLoseNotice();
  gm().finishGameNotice->SetActive(true);
  EXPECT_EQ(store().GetInt("stars1"), 2);
  EXPECT_EQ(store().GetInt("stars0"), 0);
}

// Chosen and opened, the challenge of level 1 is three waves of one goblin paying 1001; its
// win keeps its own stars and unlocks nothing; "Next Level" then fights level 2 itself.
TEST_F(BattleProgressTest, AChallengeIsTheSameBattleWithItsOwnWavesRewardsAndStars) {
  Challenge::level = 1;
  Load(1, [](SettingsStore& s) {
    s.SetInt("level", 3);
    s.SetInt("stars1", 3);
    s.SetInt("coin", 10);
  });
  Frames(2);
  ASSERT_EQ(gm().level().wave.size(), 3u);
  EXPECT_EQ(ui().wave->text, "Wave: 1/3");
  EXPECT_EQ(ui().levelText->text, "Challenge 2");
  for (int wave = 0; wave < 3; ++wave) {
    ASSERT_TRUE(RunUntil([this] { return !ActiveEnemies().empty(); }, 600)) << "wave " << wave;
    StrikeDownEveryEnemy();
    ASSERT_TRUE(RunUntil([this] { return ActiveEnemies().empty(); }, 120));
  }
  ASSERT_TRUE(gm().win);
  EXPECT_EQ(store().GetInt("coin"), 10 + 1001);
  EXPECT_EQ(store().GetInt("challengestars1"), 3);
  EXPECT_EQ(store().GetInt("stars1"), 3);
  EXPECT_EQ(store().GetInt("level"), 3);

  Tap("retryOrNext");
  EXPECT_EQ(Menu::level, 2);
  EXPECT_EQ(ui().levelText->text, "Level 3");
  EXPECT_EQ(gm().level().wave.size(), 2u) << "level 3 itself";
}

TEST_F(BattleProgressTest, AChallengeNotYetOpenedIsFoughtAsTheLevelItself) {
  for (int stars : {0, 2}) {
    SCOPED_TRACE(stars);
    Challenge::level = 1;
    Load(1, [&](SettingsStore& s) { s.SetInt("stars1", stars); });
    Frames(2);
    EXPECT_EQ(gm().level().wave.size(), 1u);
    EXPECT_EQ(ui().levelText->text, "Level 2");
    EXPECT_EQ(gm().coinReward[1], 75);
  }
}

// Each kind is marked met when its first one takes the field, and only then.
TEST_F(BattleProgressTest, KindsAreMetWhenTheyTakeTheField) {
  Load(1, [](SettingsStore& s) { s.SetInt("usehero2", 1); });
  EXPECT_EQ(store().GetInt("methero2"), 1) << "the equipped hero stands there from the start";
  EXPECT_EQ(store().GetInt("methero0"), 0);
  EXPECT_EQ(store().GetInt("metgoblin"), 0) << "no goblin is out before the countdown ends";
  ASSERT_TRUE(RunUntil([this] { return !ActiveEnemies().empty(); }, 400));
  EXPECT_EQ(store().GetInt("metgoblin"), 1);
  for (const char* unmet : {"metshieldman", "metwitch", "metboss"})
    EXPECT_EQ(store().GetInt(unmet), 0) << unmet;

  Load(2);
  ASSERT_TRUE(RunUntil(
      [this] {
        for (EnemyController* e : ActiveEnemies())
          if (e->index == EnemyController::kBoss) return true;
        return false;
      },
      2000));
  EXPECT_EQ(store().GetInt("metboss"), 1) << "a boss is a copy of a marked template";
}

}  // namespace
}  // namespace korvane::testing
