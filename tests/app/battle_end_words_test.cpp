// The words a screen reader is given when a battle ends, once, as the end notice appears.
#include "app/common/battle_end_words.h"

#include "../fixtures/battle/battle_fixture.h"

namespace korvane::testing {
namespace {

// Plays battles in the fixture and checks what BattleEndWords gives on each poll of Next: empty
// until the end notice shows, then one sentence, then empty again.
class BattleEndWordsTest : public BattleTest {};

TEST_F(BattleEndWordsTest, AWinIsToldWithItsCoinsAndStarsAndALossPlainly) {
  Load(1);
  BattleEndWords words;
  Frames(kCountdownFrames + 2);
  EXPECT_EQ(words.Next(), "") << "nothing while the battle runs";
  ASSERT_TRUE(RunUntil([&] {
    // Struck again on every check, so enemies that arrive later fall too.
    StrikeDownEveryEnemy();
    return gm().finishGameNotice->activeSelf();
  }));
  const std::string coins = ui().coinsEarned->text;
  EXPECT_EQ(words.Next(), "Level 2 won. " + coins + ". 3 of 3 stars.");
  Frames(5);
  EXPECT_EQ(words.Next(), "") << "told once";

  Load(1);
  // A fresh object, since the old one has already told its end.
  words = {};
  Frames(kCountdownFrames + 2);
  ui().SetLoseNotice();
  gm().finishGameNotice->SetActive(true);
  EXPECT_EQ(words.Next(), "Level 2 lost.");

  // Counted from zero and told from one: 1 is told as "Challenge 2".
  Challenge::level = 1;
  Load(1, [](SettingsStore& s) { s.SetInt("stars1", 3); });
  words = {};
  Frames(kCountdownFrames + 2);
  ui().SetLoseNotice();
  gm().finishGameNotice->SetActive(true);
  EXPECT_EQ(words.Next(), "Challenge 2 lost.") << "a challenge is told by its own name";
}

}  // namespace
}  // namespace korvane::testing
