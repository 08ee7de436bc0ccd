// Achievements: their progress read from the store, the table's refusals, and the menu's panel
// and toast as a finger meets them.
#include "menu/achievements.h"

#include <nlohmann/json.hpp>

#include "menu_fixture.h"
#include "platform/content_reader.h"

namespace {

// The name "a" goes with the store key "achievementa", so a case that saves that key has the
// achievement already earned.
korvane::AchievementDef Def(const char* counts, int goal) {
  return {"a", "Title", "What", counts, goal, "achievementa", "Achievement: Title"};
}

TEST(AchievementProgress, ReadsEachKindFromTheKeysTheGameKeeps) {
  struct Case {
    const char* counts;
    std::vector<std::pair<std::string, int>> saved;
    int goal, progress;
  };
  // Progress stays between 0 and the goal: level 25 gives 20 of 20, and -40 coins give 0. Only
  // keys inside the scope of 20 levels and 4 heroes count, so stars20 and hero9 are passed over,
  // as are stars4 with 2 stars and hero1 with a value other than 1. In the last case the mark is
  // set, so progress is the full 5000 although the store holds only 10 coins.
  const Case cases[] = {
      {"levelsWon", {{"level", 7}}, 10, 7},
      {"levelsWon", {{"level", 25}}, 20, 20},
      {"threeStars", {{"stars0", 3}, {"stars4", 2}, {"stars19", 3}, {"stars20", 3}}, 5, 2},
      {"heroesOwned", {{"hero0", 1}, {"hero3", 1}, {"hero9", 1}, {"hero1", 2}}, 4, 2},
      {"topUpgrade", {{"manalevel", 4}, {"swordlevel", 99}}, 9, 9},
      {"coins", {{"coin", -40}}, 5000, 0},
      {"endlessBest", {{"endlessbest", 12}}, 20, 12},
      {"dailyVerified", {{"dailyverified", 3}}, 1, 1},
      {"earned", {}, 1, 0},
      {"coins", {{"coin", 10}, {"achievementa", 1}}, 5000, 5000},
  };
  for (const Case& c : cases) {
    korvane::MemorySettingsStore store;
    for (const auto& [key, value] : c.saved) store.SetInt(key, value);
    EXPECT_EQ(korvane::AchievementProgress(store, Def(c.counts, c.goal), korvane::ScopeOf(20, 4)),
              c.progress)
        << c.counts << " " << c.saved.size();
  }
}

TEST(ReadAchievements, RefusesWhatNoProgressCanReach) {
  // A refusal names the entry at fault by its path: of two entries with the same name, the second
  // is reported, at index 1.
  const struct {
    const char* json;
    const char* said;
  } cases[] = {
      {R"([{"name":"a","title":"T","what":"W","counts":"gold","goal":1}])",
       "/achievements/0/counts"},
      {R"([{"name":"a","title":"T","what":"W","counts":"coins","goal":1},
           {"name":"a","title":"T","what":"W","counts":"coins","goal":2}])",
       "/achievements/1/name"},
      {R"([{"name":"wins","title":"T","what":"W","counts":"earned","goal":1}])",
       "/achievements/0/name"},
      {R"([{"name":"a","title":"T","what":"W","counts":"coins","goal":0}])",
       "/achievements/0/goal"},
  };
  for (const auto& c : cases) {
    const korvane::ContentDocument doc{"achievements.json",
                                       {{"achievements", nlohmann::json::parse(c.json)}}};
    try {
      korvane::ReadAchievements(doc.root());
      // Reached only when the reader accepted the entry. Just ContentError is caught, so another
      // kind of exception fails the test too.
      ADD_FAILURE() << c.json << " was read";
    } catch (const korvane::ContentError& e) {
      EXPECT_NE(std::string(e.what()).find(c.said), std::string::npos) << e.what();
    }
  }
}

class AchievementsTest : public MenuTest {};

TEST_F(AchievementsTest, APurchaseEarnsWhatTheStoreShowsOnceWithAToast) {
  StartAt(
      "HeroesButton",
      {{"level", 10}, {"coin", 9000}, {"hero0", 1}, {"hero1", 1}, {"hero2", 1}, {"Tutorial", 1}});
  // The save already meets two of the goals, yet they are marked only when the store next changes,
  // which here is the purchase.
  EXPECT_TRUE(store().writes.empty()) << "opening the menu writes nothing";
  EXPECT_FALSE(Shown("AchievementToast"));
  Tap("RowBuyButton3");
  Frames(1);
  EXPECT_EQ(store().GetInt("hero3"), 1);
  EXPECT_EQ(store().GetInt("achievementfirstwin"), 1) << "what the store held, at its change";
  EXPECT_EQ(store().GetInt("achievementtenlevels"), 1);
  EXPECT_EQ(store().GetInt("achievementallheroes"), 1);
  EXPECT_EQ(store().GetInt("achievementcampaign"), 0);
  EXPECT_TRUE(Shown("AchievementToast"));
  EXPECT_EQ(TextOf("AchievementToastText"), "Achievement: First victory");
  Frames(korvane::Achievements::kToastFrames);
  EXPECT_EQ(TextOf("AchievementToastText"), "Achievement: Halfway there") << "one at a time";
  // Three toasts were queued and the first has had its time; two more spans and one frame clear
  // the queue.
  Frames(2 * korvane::Achievements::kToastFrames + 1);
  EXPECT_FALSE(Shown("AchievementToast"));
  // A second check finds the marks already in the store and must not queue their toasts again.
  Named("Achievements")->GetComponent<korvane::Achievements>()->Check();
  Frames(1);
  EXPECT_FALSE(Shown("AchievementToast")) << "told once";
}

TEST_F(AchievementsTest, ThePanelShowsEachOnesProgressFromTheTitleAndTheMap) {
  for (const char* from : {"AchievementsButton", "MapAchievements"}) {
    SCOPED_TRACE(from);
    // Comparing with a std::string compares the letters; two plain char pointers would compare
    // addresses.
    const bool map = from == std::string("MapAchievements");
    // The map has its own button, so that round goes to the map first and opens the panel from
    // there.
    StartAt(map ? "PlayButton" : from,
            {{"level", 3}, {"hero2", 1}, {"coin", 1200}, {"achievementmerge3", 1}});
    if (map) Tap(from);
    EXPECT_TRUE(Shown("AchievementsBoard"));
    EXPECT_EQ(TextOf("AchievementTitle0"), "First victory");
    EXPECT_EQ(TextOf("AchievementProgress0"), "Done");
    EXPECT_EQ(PictureOf("AchievementMark0"), "pip_full");
    EXPECT_EQ(TextOf("AchievementProgress3"), "Done") << "marked by a battle";
    EXPECT_EQ(TextOf("AchievementProgress5"), "3/10");
    EXPECT_EQ(TextOf("AchievementProgress7"), "1/4");
    EXPECT_EQ(TextOf("AchievementProgress9"), "1200/5000");
    EXPECT_EQ(PictureOf("AchievementMark9"), "pip_empty");
    if (map) {
      Key("escape");
      EXPECT_TRUE(Shown("RoadMap")) << "Escape closes only the panel";
    } else {
      Tap("AchievementsClose");
    }
    EXPECT_FALSE(Shown("AchievementsBoard"));
  }
}

}  // namespace
