// The stars the menu shows and the challenge it opens: each marker's best stars and their sum on
// the map, the briefing's stars, and the Challenge button that three stars bring.
#include <string>

#include "menu/challenge.h"
#include "menu_fixture.h"
#include "platform/scene_manager.h"

namespace {

class StarsTest : public MenuTest {
 protected:
  void TearDown() override { korvane::Challenge::level = -1; }
  // The pictures of a row of three stars, "full" or "empty" each.
  std::string Row(const std::string& prefix) {
    std::string row;
    for (int i = 0; i < 3; ++i)
      row +=
          (i ? " " : "") +
          std::string(PictureOf(prefix + std::to_string(i)) == "map_star_full" ? "full" : "empty");
    return row;
  }
};

// A value past three (a store edited by hand) shows and counts as three, one below 0 as none.
TEST_F(StarsTest, TheMapShowsEachLevelsBestStarsAndTheirSum) {
  StartAt(
      "PlayButton",
      {{"level", 5}, {"stars0", 3}, {"stars1", 1}, {"stars2", 2}, {"stars3", 9}, {"stars4", -2}});
  EXPECT_EQ(Row("MarkerStar0_"), "full full full");
  EXPECT_EQ(Row("MarkerStar1_"), "full empty empty");
  EXPECT_EQ(Row("MarkerStar2_"), "full full empty");
  EXPECT_EQ(Row("MarkerStar3_"), "full full full");
  EXPECT_EQ(Row("MarkerStar4_"), "empty empty empty");
  EXPECT_EQ(Row("MarkerStar5_"), "empty empty empty") << "the newest open level, not yet won";
  EXPECT_TRUE(Shown("MarkerStar5_0"));
  EXPECT_FALSE(Shown("MarkerStar6_0")) << "a locked level's stars hide with its marker";
  EXPECT_EQ(TextOf("MapStarsTotal"), "9 / 60");
}

TEST_F(StarsTest, ABriefingBelowThreeStarsSaysHowItsChallengeOpens) {
  StartAt("PlayButton", {{"level", 5}, {"stars2", 2}});
  Tap("Marker2");
  EXPECT_EQ(Row("BriefingStar"), "full full empty");
  EXPECT_FALSE(Shown("ChallengeButton"));
  EXPECT_FALSE(Shown("ChallengeStar0"));
  EXPECT_EQ(TextOf("ChallengeLine"), "3 stars open the challenge");
  Tap("BattleButton");
  EXPECT_EQ(korvane::Challenge::level, -1);
  EXPECT_TRUE(Shown("Loadingscreen"));
}

// Three stars open the challenge: its best stars and reward show, and its button starts it; the
// briefing follows another marker chosen while it is open.
TEST_F(StarsTest, ThreeStarsOpenTheChallengeFromTheBriefing) {
  StartAt("PlayButton", {{"level", 5}, {"stars2", 3}, {"challengestars2", 1}, {"stars3", 1}});
  Tap("Marker2");
  EXPECT_EQ(Row("BriefingStar"), "full full full");
  ASSERT_TRUE(Shown("ChallengeButton"));
  EXPECT_EQ(Row("ChallengeStar"), "full empty empty");
  EXPECT_EQ(TextOf("ChallengeLine"), "Challenge reward: 300");

  menu().SelectLevel(3);  // another marker, as a script may choose while the briefing shows
  Frames(1);
  EXPECT_FALSE(Shown("ChallengeButton"));
  EXPECT_EQ(Row("BriefingStar"), "full empty empty");
  menu().SelectLevel(2);
  Frames(1);

  Tap("ChallengeButton");
  EXPECT_EQ(korvane::Challenge::level, 2);
  EXPECT_EQ(korvane::Menu::level, 2);
  EXPECT_TRUE(Shown("Loadingscreen"));
  ASSERT_TRUE(menu().battleLoad());
}

// "Battle" after a challenge fights the level itself again, and so does "Continue".
TEST_F(StarsTest, TheLevelsOwnBattleClearsTheChallengeChosen) {
  StartAt("PlayButton", {{"level", 5}, {"stars2", 3}});
  Tap("Marker2");
  Tap("ChallengeButton");
  ASSERT_EQ(korvane::Challenge::level, 2);
  Rebuild();
  Tap("PlayButton");
  Frames(30);
  Tap("Marker2");
  Tap("BattleButton");
  EXPECT_EQ(korvane::Challenge::level, -1);

  korvane::Challenge::level = 2;
  Rebuild();
  Tap("ContinueButton");
  EXPECT_EQ(korvane::Challenge::level, -1);
}

}  // namespace
