// The level map and briefing: open markers, the briefing texts and band pictures, the music
// and the loading of the battle behind the loading screen.
#include <climits>

#include "menu_fixture.h"
#include "platform/audio.h"
#include "platform/game_object.h"
#include "platform/scene_manager.h"
#include "platform/ui_events.h"
#include "presentation/game_audio.h"

namespace {

class MapTest : public MenuTest {
 protected:
  korvane::AudioChannel& music() { return *korvane::Audio::instance->source2; }
};

TEST_F(MapTest, MarkersOfOpenLevelsAreShown) {
  struct Case {
    int stored;
    int open;
  };
  for (const Case c : {Case{0, 1}, Case{5, 6}, Case{19, 20}, Case{20, 20}, Case{35, 20}}) {
    SCOPED_TRACE("stored level " + std::to_string(c.stored));
    store().DeleteAll();
    StartAt("PlayButton", {{"level", c.stored}});
    for (int i = 0; i < 20; ++i)
      EXPECT_EQ(Shown("Marker" + std::to_string(i)), i < c.open) << "marker " << i;
  }
}

TEST_F(MapTest, MarkerOpensItsBriefing) {
  StartAt("PlayButton", {{"level", 19}});
  EXPECT_TRUE(Shown("RoadMap"));
  EXPECT_TRUE(Shown("SmallPanel"));
  Tap("Marker12");
  EXPECT_EQ(korvane::Menu::level, 12);
  EXPECT_TRUE(Shown("BattleInfo"));
  EXPECT_EQ(TextOf("LevelText"), "Korvane - Level 13");
  EXPECT_EQ(TextOf("CoinReward"), "Reward: 350");
  EXPECT_EQ(PictureOf("MapAvatar"), "map_avatar2");
  EXPECT_FALSE(menu().bgScroll->enabled) << "the map holds still behind the briefing";

  Tap("BriefingClose");
  EXPECT_FALSE(Shown("BattleInfo"));
  EXPECT_TRUE(menu().bgScroll->enabled);
  Tap("Marker0");
  EXPECT_EQ(TextOf("LevelText"), "Korvane - Level 1");
  EXPECT_EQ(PictureOf("MapAvatar"), "map_avatar0");
}

TEST_F(MapTest, BandPicturesChangeAtTheirEdges) {
  struct Case {
    int level;
    const char* picture;  // nullptr: the picture stays as it was
  };
  const Case cases[] = {{-1, "map_avatar0"}, {4, "map_avatar0"},  {5, "map_avatar1"},
                        {9, "map_avatar1"},  {10, "map_avatar2"}, {14, "map_avatar2"},
                        {15, "map_avatar3"}, {19, "map_avatar3"}, {20, nullptr}};
  StartAt("PlayButton");
  for (const Case& c : cases) {
    SCOPED_TRACE("level index " + std::to_string(c.level));
    menu().mapAvatar->sprite = nullptr;
    korvane::Menu::level = c.level;
    menu().SetMapAvatar();
    EXPECT_EQ(PictureOf("MapAvatar"), c.picture ? c.picture : "");
  }
}

TEST_F(MapTest, TheMapPlaysItsMusic) {
  StartAt("PlayButton");
  ASSERT_NE(music().clip, nullptr);
  EXPECT_EQ(music().clip->name, "music_map");
  EXPECT_TRUE(music().isPlaying());
  EXPECT_TRUE(music().loop);
}

TEST_F(MapTest, PlayGameStopsTheMusicAndSelectlevelDoesNot) {
  StartAt("PlayButton");
  Tap("Marker0");
  Tap("BattleButton");
  EXPECT_FALSE(music().isPlaying());
  EXPECT_TRUE(Shown("Loadingscreen"));

  StartAt("PlayButton");
  Tap("Marker0");
  menu().Selectlevel();
  EXPECT_TRUE(music().isPlaying());
  EXPECT_TRUE(Shown("Loadingscreen"));
}

// The battle loads behind the loading screen: six frames of loading up to the 0.9 hold, then
// 0.5 s (30 frames) of game time before activation is allowed and the battle replaces the menu.
TEST_F(MapTest, TheBattleReplacesTheMenuHalfASecondAfterLoadingHolds) {
  StartAt("PlayButton", {{"level", 7}});
  Tap("Marker7");
  Tap("BattleButton");
  const int expected = korvane::SceneManager::kAsyncLoadFrames + 30;
  int frames = 0;
  while (engine().scenes().currentName() == "Menu" && frames <= expected) {
    Frames(1);
    ++frames;
  }
  EXPECT_EQ(frames, expected);
  EXPECT_EQ(engine().scenes().currentIndex(), 1);
  EXPECT_EQ(korvane::Menu::level, 7) << "the chosen level goes with the battle";
}

// On the desktop Escape backs out one step: an open briefing closes, then the map leaves for
// the title screen.
TEST_F(MapTest, EscapeClosesAnOpenBriefingThenLeavesTheMap) {
  StartAt("PlayButton");
  Tap("Marker0");
  Key("escape");
  EXPECT_TRUE(Shown("RoadMap")) << "the map stays under the briefing";
  EXPECT_FALSE(Shown("BattleButton")) << "the briefing closed";
  Key("escape");
  EXPECT_FALSE(Shown("RoadMap"));
  EXPECT_FALSE(Shown("SmallPanel"));
  EXPECT_TRUE(Shown("PlayButton"));
}

// The loading screen's bar grows with the load and is full while activation waits; it says
// it is loading once (its picture carries no wording of its own).
TEST_F(MapTest, TheLoadingBarFillsWithTheLoadsProgress) {
  StartAt("PlayButton");
  Tap("Marker0");
  const auto* fill = Named("LoadingBarFill")->GetComponent<korvane::Image>();
  Tap("BattleButton");
  float last = fill->fillAmount;
  EXPECT_LT(last, 1);
  for (int i = 0; i < korvane::SceneManager::kAsyncLoadFrames + 10; ++i) {
    Frames(1);
    if (engine().scenes().currentName() != "Menu") break;
    EXPECT_GE(fill->fillAmount, last);
    last = fill->fillAmount;
  }
  EXPECT_EQ(last, 1);
  EXPECT_EQ(TextOf("LoadingText"), "Loading...");
}

}  // namespace

TEST_F(MapTest, ALevelIndexTheMapDoesNotOfferIsIgnored) {
  StartAt("PlayButton", {{"level", 19}});
  Tap("Marker3");
  Tap("BriefingClose");
  for (const int index : {20, -1, INT_MIN, INT_MAX}) {
    SCOPED_TRACE(index);
    menu().SelectLevel(index);  // as `call Menu SelectLevel N` from a script
    EXPECT_EQ(korvane::Menu::level, 3);
    EXPECT_FALSE(Shown("BattleInfo"));
  }
}
