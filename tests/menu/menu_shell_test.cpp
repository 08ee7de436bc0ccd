// The menu shell: what a fresh store shows, the title notice, the erase key, the credits and
// closing panels with Exit.
#include "app/common/content_dirs.h"
#include "menu_fixture.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/ui_elements.h"
#include "presentation/scale_background.h"
#include "scenes/game_scenes.h"

namespace {

// Checks what the menu shows around its main screens: the first look with an empty store, the
// title notice, the erase key, the credits and the closing of panels. The tests start the menu
// from chosen saved values, act by taps, keys or direct calls, and read back texts, pictures,
// positions and active flags. After an erase the built menu keeps what it read, so a rebuild is
// needed to see the empty store.
TEST_F(MenuTest, FreshStoreShowsTheNewPlayerState) {
  Start();
  EXPECT_EQ(TextOf("CoinsText"), "0");
  EXPECT_TRUE(Shown("TitleNotice"));
  EXPECT_FALSE(Shown("PlayButton")) << "the main buttons wait for the title notice";
  // The title is on screen here, not the map, so each marker's own flag is read. An empty store
  // counts as level 0, which opens marker 0 alone.
  for (int i = 0; i < 20; ++i)
    EXPECT_EQ(menu().towerLevel[i]->activeSelf(), i == 0) << "marker " << i;
  for (int type = 0; type < 6; ++type)
    for (int pip = 0; pip < 9; ++pip)
      EXPECT_EQ(PictureOf("Pip" + std::to_string(type) + "_" + std::to_string(pip)), "pip_empty");
  EXPECT_EQ(menu().selectedUpgradeType(), 0);
  EXPECT_EQ(TextOf("CostUpgrade"), "100") << "castleCost entry 0";
  EXPECT_EQ(menu().selectedHero(), 0);
  EXPECT_EQ(TextOf("HeroCost"), "1500");
  EXPECT_TRUE(menu().buyHeroBtn->activeSelf());
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(menu().equipBtn[i]->activeSelf()) << "equip button " << i;
  EXPECT_TRUE(store().writes.empty()) << "a first start writes nothing";
}

TEST_F(MenuTest, TheBackdropReportsTheScreenHeightWhenBuilt) {
  Start();
  EXPECT_NE(Named("Backdrop")->GetComponent<korvane::ScaleBackground>(), nullptr);
  EXPECT_TRUE(korvane::Log::Contains(std::to_string(engine().camera().pixelHeight())));
}

TEST_F(MenuTest, TitleNoticeGivesWayToTheMainButtons) {
  Start();
  EXPECT_EQ(TextOf("TapToStart"), "Tap to start");
  Tap("TitleNotice");
  EXPECT_FALSE(Shown("TitleNotice"));
  EXPECT_TRUE(Shown("PlayButton"));
}

TEST_F(MenuTest, TheDesktopTitleAsksForAClick) {
  // The scenes must be registered before Start builds the menu; the last value, true, makes the
  // title ask for a click.
  korvane::RegisterGameScenes(engine(), {korvane::DefaultContentDir(), "", true});
  Start();
  EXPECT_EQ(TextOf("TapToStart"), "Click to start");
}

TEST_F(MenuTest, EraseKeyClearsTheStoreButTheTextsKeepTheirValuesUntilRebuilt) {
  Start({{"coin", 500}, {"level", 3}, {"castlelevel", 2}, {"hero1", 1}, {"Tutorial", 1}});
  ASSERT_EQ(TextOf("CoinsText"), "500");
  Key("d");
  EXPECT_EQ(store().GetInt("coin"), 500) << "only the D key erases";
  Key("D");
  EXPECT_TRUE(store().Entries().empty());
  EXPECT_EQ(TextOf("CoinsText"), "500");
  // Stored level 3 had opened markers 0 to 3. Pip 8 is the first of its bar to fill, so castle
  // level 2 already has it full.
  EXPECT_TRUE(menu().towerLevel[3]->activeSelf());
  EXPECT_EQ(PictureOf("Pip0_8"), "pip_full");

  Rebuild();
  EXPECT_EQ(TextOf("CoinsText"), "0");
  EXPECT_FALSE(menu().towerLevel[1]->activeSelf());
  EXPECT_EQ(PictureOf("Pip0_8"), "pip_empty");
  EXPECT_EQ(TextOf("HeroCost"), "1500");
}

TEST_F(MenuTest, CreditsOpenWithoutTheBlockingPanel) {
  StartAt("CreditsButton");
  EXPECT_TRUE(Shown("CreditPanel"));
  EXPECT_FALSE(Shown("TransparentPanel"));
  Tap("CreditsClose");
  EXPECT_FALSE(Shown("CreditPanel"));
}

// Exit(i) with the blocking panel on and every panel open: which ones close.
TEST_F(MenuTest, ExitClosesOnePanelByIndexAndAlwaysTheBlockingPanel) {
  // True marks a panel expected to close. Indexes 0, 1, 3 and 4 close one panel each; 2, 5 and -1
  // close none of the four.
  struct Case {
    int index;
    bool upgradeHidden, heroHidden, briefingOff, creditsOff;
  };
  const Case cases[] = {
      {0, true, false, false, false},   {1, false, true, false, false},
      {2, false, false, false, false},  {3, false, false, true, false},
      {4, false, false, false, true},   {5, false, false, false, false},
      {-1, false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("Exit(" + std::to_string(c.index) + ")");
    StartAt("UpgradesButton");
    menu().HeroUpgrade();
    menu().SelectLevel(0);
    menu().ToCredit();
    Frames(60);
    ASSERT_TRUE(Shown("TransparentPanel"));
    menu().Exit(c.index);
    Frames(60);
    EXPECT_FALSE(Shown("TransparentPanel"));
    // These two panels are judged by height, 0 when open and -10.3 when hidden, so the frames
    // above must run first to let them arrive.
    EXPECT_NEAR(menu().updatePanel->position().y, c.upgradeHidden ? -10.3f : 0, 1e-3f);
    EXPECT_NEAR(menu().heroPanel->position().y, c.heroHidden ? -10.3f : 0, 1e-3f);
    EXPECT_NE(Shown("BattleInfo"), c.briefingOff);
    EXPECT_NE(Shown("CreditPanel"), c.creditsOff);
  }
}

}  // namespace
