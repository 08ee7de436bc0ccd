// The hero panel through its buttons: selecting, buying with the strict coin rule, equipping
// with every "usehero" key written in rising order, and the briefing's row of owned heroes.
#include "battle/game_manager.h"
#include "menu_fixture.h"
#include "platform/game_object.h"
#include "platform/scene_manager.h"

namespace {

// Reads the equip row of the hero panel. The row shows the choice by absence: the button of the
// hero in use is hidden and the other three stay, whether or not those heroes are owned.
class HeroTest : public MenuTest {
 protected:
  // Result index i is hero i, so {true, true, false, true} means hero 2 is equipped, and four
  // times true means none is.
  std::vector<bool> EquipShown() const {
    std::vector<bool> shown;
    for (int i = 0; i < 4; ++i) shown.push_back(Shown("EquipButton" + std::to_string(i)));
    return shown;
  }
};

// Hero 3 is owned and hero 0 is not, so the two taps cover both forms of the cost text. The second
// tap also proves that the buy button comes back after a purchased hero hid it.
TEST_F(HeroTest, SelectingAHeroShowsItsCard) {
  StartAt("HeroesButton", {{"hero3", 1}});
  Tap("SelectHero3");
  EXPECT_EQ(menu().selectedHero(), 3);
  EXPECT_EQ(TextOf("HeroName"), "Paladin");
  EXPECT_EQ(PictureOf("HeroAvatar"), "hero3_portrait");
  EXPECT_EQ(TextOf("Health"), "500");
  EXPECT_EQ(TextOf("Attack"), "30");
  EXPECT_EQ(TextOf("Armor"), "15");
  EXPECT_EQ(TextOf("Speed"), "1");
  EXPECT_EQ(TextOf("HeroCost"), "Purchased");
  EXPECT_FALSE(Shown("BuyHeroButton"));
  for (int b = 0; b < 4; ++b)
    EXPECT_EQ(Shown("HeroBorder" + std::to_string(b)), b == 3) << "frame " << b;
  Tap("SelectHero0");
  EXPECT_EQ(TextOf("Speed"), "1.5");
  EXPECT_EQ(TextOf("HeroCost"), "1500");
  EXPECT_TRUE(Shown("BuyHeroButton"));
}

TEST_F(HeroTest, BuyingNeedsStrictlyMoreCoinsThanThePrice) {
  StartAt("HeroesButton", {{"coin", 4000}});
  Tap("SelectHero2");
  Tap("BuyHeroButton");
  EXPECT_TRUE(store().writes.empty()) << "4000 coins do not buy a hero of 4000";
  EXPECT_EQ(TextOf("HeroCost"), "4000");

  // This write is recorded like the menu's own, so the list is cleared straight after it.
  // Otherwise {"coin", 4001} would head the list compared below.
  store().SetInt("coin", 4001);
  store().writes.clear();
  Tap("BuyHeroButton");
  // 4001 - 4000 leaves 1 coin. Both writes hold a 1 for different reasons: the first is the
  // ownership mark, the second the remaining balance.
  EXPECT_EQ(store().writes, (Saved{{"hero2", 1}, {"coin", 1}}))
      << "ownership first, then the coins; no equip";
  EXPECT_EQ(TextOf("CoinsText"), "1");
  EXPECT_EQ(TextOf("HeroCost"), "Purchased");
  EXPECT_FALSE(Shown("BuyHeroButton"));
  // The briefing has not been opened here. Named also finds objects that are off, so the picture
  // can be checked as soon as the purchase is made.
  EXPECT_EQ(PictureOf("HeroCanEquip2"), "hero2_portrait") << "the briefing pictures the owned hero";
  EXPECT_EQ(PictureOf("HeroCanEquip1"), "hero_locked");
}

TEST_F(HeroTest, EquippingWritesEveryIndexInRisingOrder) {
  StartAt("HeroesButton", {{"hero1", 1}, {"hero2", 1}});
  Tap("EquipButton2");
  // Keys that do not change are written too. The zeros clear whichever hero was in use before,
  // which leaves exactly one key at 1.
  EXPECT_EQ(store().writes,
            (Saved{{"usehero0", 0}, {"usehero1", 0}, {"usehero2", 1}, {"usehero3", 0}}));
  EXPECT_EQ(EquipShown(), (std::vector<bool>{true, true, false, true}));

  store().writes.clear();
  Tap("EquipButton1");
  EXPECT_EQ(store().writes,
            (Saved{{"usehero0", 0}, {"usehero1", 1}, {"usehero2", 0}, {"usehero3", 0}}));
  EXPECT_EQ(EquipShown(), (std::vector<bool>{true, false, true, true}));

  // A new scene has none of the old buttons' state, so the hidden button can only follow from the
  // stored usehero1.
  Rebuild();
  EXPECT_EQ(EquipShown(), (std::vector<bool>{true, false, true, true}))
      << "read back from the store";
}

// The whole road: buy, equip, choose a level, and the battle that loads has that hero alone.
TEST_F(HeroTest, TheNextBattleHasExactlyTheEquippedHero) {
  // Hero 3 starts out equipped, so the battle must show a real change of hero. Equipping needs
  // ownership, so a failed purchase would leave hero 3 in the battle and fail the last check.
  StartAt("HeroesButton", {{"coin", 2600}, {"hero3", 1}, {"usehero3", 1}});
  Tap("SelectHero1");
  Tap("BuyHeroButton");
  Tap("EquipButton1");
  Tap("HeroClose");
  Frames(60);  // the panel slides out
  Tap("PlayButton");
  Tap("Marker0");
  Tap("BattleButton");
  // Loading takes 6 frames and the hold another 30, so 60 frames are well past the change of scene
  // at 36.
  Frames(60);
  ASSERT_EQ(engine().scenes().currentIndex(), 1);
  const korvane::GameManager* battle = korvane::GameManager::instance;
  ASSERT_NE(battle, nullptr);
  ASSERT_EQ(battle->hero.size(), 4u);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(battle->hero[i]->activeSelf(), i == 1) << "hero " << i;
}

// The two buttons are unowned in different ways: hero 0 has no key at all, while hero 3 has a
// stored 2, and only a 1 counts as owned. Hero 1 must stay equipped after both taps.
TEST_F(HeroTest, EquippingAHeroNotOwnedDoesNothing) {
  StartAt("HeroesButton", {{"hero1", 1}, {"usehero1", 1}, {"hero3", 2}});
  for (const char* button : {"EquipButton0", "EquipButton3"}) {
    SCOPED_TRACE(button);
    Tap(button);
    EXPECT_TRUE(store().writes.empty());
    EXPECT_EQ(EquipShown(), (std::vector<bool>{true, false, true, true}));
  }
}

TEST_F(HeroTest, TheBriefingPicturesOwnedHeroesNotTheEquippedOne) {
  StartAt("PlayButton", {{"hero0", 1}, {"hero3", 1}, {"usehero3", 1}, {"hero2", 2}});
  Tap("Marker0");
  EXPECT_EQ(PictureOf("HeroCanEquip0"), "hero0_portrait");
  EXPECT_EQ(PictureOf("HeroCanEquip1"), "hero_locked");
  EXPECT_EQ(PictureOf("HeroCanEquip2"), "hero_locked") << "a stored 2 is not ownership";
  EXPECT_EQ(PictureOf("HeroCanEquip3"), "hero3_portrait");
}

}  // namespace
