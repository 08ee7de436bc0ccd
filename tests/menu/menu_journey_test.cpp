// Through the menu the way a player goes, by taps, keys and the wheel: Continue, the map's marks
// and scrolling, the way back from the map and from a battle, the campaign's end and the erase
// notice; on a phone-sized screen (844x390 CSS px) and on the 1280x720 reference.
#include <algorithm>
#include <ostream>
#include <string>

#include "battle/game_manager.h"
#include "menu_fixture.h"
#include "platform/audio.h"
#include "platform/game_object.h"
#include "platform/scene_manager.h"
#include "platform/ui_elements.h"
#include "platform/world.h"
#include "presentation/game_audio.h"
#include "units/enemy_controller.h"

namespace {

using korvane::GameObject;
using korvane::Menu;

struct Screen {
  int width, height;
  const char* name;
  friend void PrintTo(const Screen& s, std::ostream* out) { *out << s.name; }
};

class JourneyTest : public MenuTest, public ::testing::WithParamInterface<Screen> {
 protected:
  JourneyTest() : MenuTest(GetParam().width, GetParam().height) {}
  void TearDown() override { Menu::level = 0; }

  // Builds the menu as on a return to it and goes to its main screen.
  void MainScreen(const Saved& saved) {
    Start(saved);
    if (Shown("TitleNotice")) Tap("TitleNotice");
    if (Shown("RoadMap")) Tap("MapBack");
  }
  float CentreX(std::string_view name) const {
    float l, b, r, t;
    Named(name)->GetComponent<korvane::RectTransform>()->ScreenRect(l, b, r, t);
    return (l + r) / 2;
  }
  float CentreY(std::string_view name) const {
    float l, b, r, t;
    Named(name)->GetComponent<korvane::RectTransform>()->ScreenRect(l, b, r, t);
    return (b + t) / 2;
  }
  // In the middle half of the screen: the map has been brought to it.
  bool InMiddle(std::string_view name) const {
    const float x = CentreX(name), w = static_cast<float>(GetParam().width);
    return x > 0.25f * w && x < 0.75f * w;
  }
  bool OnScreen(std::string_view name) const {
    const float x = CentreX(name);
    return x > 0 && x < static_cast<float>(GetParam().width);
  }
  bool Pressable(std::string_view name) {
    const korvane::Vec2 at{CentreX(name), CentreY(name)};
    return engine().ui().HitTest(at, engine().world()) == Named(name);
  }
  void UntilScene(int index) {
    for (int i = 0; i < 200 && engine().scenes().currentIndex() != index; ++i) Frames(1);
    ASSERT_EQ(engine().scenes().currentIndex(), index);
    Frames(1);
  }
  // A battle whose count of enemies is one: its first enemy struck down wins it.
  void WinAtOnce() {
    korvane::GameManager::instance->totalEnemy = 1;
    for (int i = 0; i < 400 && !korvane::GameManager::instance->win; ++i) {
      for (GameObject* o : engine().world().objects())
        if (auto* e = o->GetComponent<korvane::EnemyController>(); e && o->activeInHierarchy())
          e->curretnHealth = -0.05f;
      Frames(1);
    }
    ASSERT_TRUE(korvane::GameManager::instance->win);
    Frames(90);  // the end notice comes in
  }
};

INSTANTIATE_TEST_SUITE_P(Screens, JourneyTest,
                         ::testing::Values(Screen{844, 390, "phone"},
                                           Screen{1280, 720, "reference"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(JourneyTest, ContinueStartsTheNewestOpenLevelThroughTheLoadingScreen) {
  struct Case {
    int stored, level;
  };
  for (const Case c : {Case{0, 0}, Case{7, 7}, Case{20, 19}, Case{-4, 0}}) {
    SCOPED_TRACE("stored level " + std::to_string(c.stored));
    store().DeleteAll();
    MainScreen({{"level", c.stored}, {"Tutorial", 1}});
    Tap("ContinueButton");
    EXPECT_TRUE(Shown("Loadingscreen"));
    EXPECT_EQ(engine().scenes().currentIndex(), 0) << "the battle loads behind the screen";
    UntilScene(1);
    EXPECT_EQ(Menu::level, c.level);
    EXPECT_EQ(TextOf("levelText"), "Level " + std::to_string(c.level + 1));
  }
}

// The newest open level has a marker of its own, apart from the won ones; the levels not yet
// open show a grey marker beneath where theirs will stand. The map
// opens with the newest open marker in the middle (as far as the map's ends let it).
TEST_P(JourneyTest, TheMapOpensAtTheNewestOpenLevelMarkedApartFromTheWonOnes) {
  for (const int stored : {0, 9, 14, 19, 20}) {
    SCOPED_TRACE("stored level " + std::to_string(stored));
    store().DeleteAll();
    MainScreen({{"level", stored}});
    Tap("PlayButton");
    const int newest = std::min(stored, 19);
    EXPECT_TRUE(OnScreen("Marker" + std::to_string(newest)));
    if (newest > 3 && newest < 16) {
      EXPECT_TRUE(InMiddle("Marker" + std::to_string(newest)));
    }
    for (int i = 0; i < 20; ++i) {
      SCOPED_TRACE("level index " + std::to_string(i));
      const std::string n = std::to_string(i);
      EXPECT_EQ(Shown("Locked" + n), i > stored);
      EXPECT_EQ(PictureOf("Marker" + n), i == stored ? "map_marker_current" : "map_marker");
    }
    Tap("Marker" + std::to_string(newest));
    EXPECT_EQ(Menu::level, newest) << "the marker in view takes the press";
  }
}

TEST_P(JourneyTest, TheMapsBackButtonAndEscapeLeadToTheMainScreenAndItsCredits) {
  MainScreen({{"level", 5}});
  Tap("PlayButton");
  Tap("MapBack");
  EXPECT_FALSE(Shown("RoadMap"));
  EXPECT_FALSE(Shown("SmallPanel"));
  Tap("PlayButton");
  Key("escape");
  EXPECT_FALSE(Shown("RoadMap"));
  Tap("CreditsButton");
  EXPECT_TRUE(Shown("CreditPanel"));
  EXPECT_TRUE(Shown("ExportProgressButton")) << "the progress code is in the credits";
}

TEST_P(JourneyTest, TheWheelAndTheArrowKeysScrollTheMapOnlyWhileItIsInFront) {
  MainScreen({{"level", 0}});  // the map opens at its first end
  Tap("PlayButton");
  Tap("Marker0");
  const float start = CentreX("Marker0");
  engine().input().QueueWheel({0, -1});
  Key("right");
  EXPECT_FLOAT_EQ(CentreX("Marker0"), start) << "the briefing holds the map still";
  Tap("BriefingClose");

  engine().input().QueueWheel({0, -1});  // turned down: towards the later levels
  Frames(1);
  const float afterWheel = CentreX("Marker0");
  EXPECT_LT(afterWheel, start);
  Key("right");
  EXPECT_LT(CentreX("Marker0"), afterWheel);
  Key("left");
  EXPECT_FLOAT_EQ(CentreX("Marker0"), afterWheel);
  for (int i = 0; i < 20; ++i) Key("left");
  EXPECT_FLOAT_EQ(CentreX("Marker0"), start) << "held at the map's first end";
}

// The title shows at the game's first start only: a battle left by the pause panel's Home or by
// the end notice's Menu comes back to the map, at the level just played, with the map's music.
TEST_P(JourneyTest, LeavingABattleLandsOnTheMapAtTheLevelJustPlayed) {
  for (const bool won : {false, true}) {
    SCOPED_TRACE(won ? "Menu on the end notice after a win" : "Home on the pause panel");
    store().DeleteAll();
    MainScreen({{"level", 19}, {"Tutorial", 1}});
    Tap("PlayButton");
    for (int i = 0; i < 20 && !Pressable("Marker6"); ++i) Key("left");
    Tap("Marker6");
    Tap("BattleButton");
    UntilScene(1);
    if (won) {
      WinAtOnce();
      Tap("toMenu");
    } else {
      Frames(30);
      Tap("pause");
      Tap("home");
    }
    UntilScene(0);
    EXPECT_FALSE(Shown("TitleNotice"));
    EXPECT_TRUE(Shown("RoadMap"));
    EXPECT_FALSE(Shown("CampaignEndShade"));
    EXPECT_TRUE(InMiddle("Marker6"));
    EXPECT_FALSE(OnScreen("Marker19"));
    EXPECT_TRUE(korvane::Audio::instance->source2->isPlaying());
    EXPECT_EQ(korvane::Audio::instance->source2->clip, korvane::Audio::instance->bgAudio[1]);
    Tap("MapBack");
    EXPECT_TRUE(Shown("PlayButton"));
  }
}

// "Next Level" after the last level goes to the menu, which shows the campaign's end over the
// map; so does the end notice's Menu.
TEST_P(JourneyTest, WinningTheLastLevelShowsTheCampaignsEndAndThenTheMap) {
  for (const char* button : {"retryOrNext", "toMenu"}) {
    SCOPED_TRACE(button);
    store().DeleteAll();
    MainScreen({{"level", 19}, {"coin", 4000}, {"Tutorial", 1}});
    Tap("ContinueButton");
    UntilScene(1);
    WinAtOnce();
    const int coins = store().GetInt("coin");
    ASSERT_EQ(store().GetInt("level"), 20);
    Tap(button);
    UntilScene(0);
    EXPECT_TRUE(Shown("CampaignEndShade"));
    EXPECT_EQ(TextOf("LevelsWon"), "Levels won: 20 of 20");
    EXPECT_EQ(TextOf("CoinsHeld"), "Coins: " + std::to_string(coins));
    Key("escape");
    EXPECT_TRUE(Shown("CampaignEndShade")) << "Escape leaves the board to its own button";
    Tap("CampaignEndClose");
    EXPECT_FALSE(Shown("CampaignEndShade"));
    EXPECT_TRUE(Shown("RoadMap"));
    EXPECT_TRUE(OnScreen("Marker19"));
    Tap("Marker19");
    EXPECT_EQ(Menu::level, 19) << "the last level can be played again";
  }
}

// Restore on the notice asks, as the credits' restore does, and brings back every key.
TEST_P(JourneyTest, TheEraseKeySaysSoAndOffersRestoreForSomeSeconds) {
  Start({{"coin", 700}, {"level", 6}, {"manalevel", 3}});
  ASSERT_TRUE(Shown("TitleNotice")) << "the D key is heard on the title too";
  const Saved before = store().Entries();
  Key("D");
  ASSERT_TRUE(store().Entries().empty());
  EXPECT_TRUE(Shown("EraseNotice"));
  EXPECT_EQ(TextOf("EraseMessage"), "Progress erased.");
  Tap("EraseRestore");
  EXPECT_FALSE(Shown("EraseNotice"));
  EXPECT_TRUE(Shown("ProgressBoard"));
  EXPECT_TRUE(store().Entries().empty()) << "not before the confirmation";
  Tap("ProgressConfirm");
  Frames(1);
  EXPECT_EQ(store().Entries(), before);
  EXPECT_EQ(TextOf("CoinsText"), "700") << "the menu is built again from the restored progress";

  Key("D");
  EXPECT_TRUE(Shown("EraseNotice"));
  Frames(static_cast<int>(Menu::kEraseNoticeSeconds * 60) + 1);
  EXPECT_FALSE(Shown("EraseNotice")) << "it goes by itself";
  Tap("CreditsButton");
  EXPECT_TRUE(Shown("RestoreProgressButton")) << "the credits keep the copy";
  Tap("CreditsClose");

  Key("D");
  EXPECT_FALSE(Shown("EraseNotice")) << "an empty store has nothing to erase";
}

}  // namespace
