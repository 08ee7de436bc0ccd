// The hero panel through its buttons: selecting, buying with the strict coin rule and the note
// that tells a refusal, equipping with every "usehero" key written in rising order, what each
// hero's row offers, and the briefing's row of owned heroes.
#include "battle/game_manager.h"
#include "menu_fixture.h"
#include "platform/game_object.h"
#include "platform/scene_manager.h"

namespace {

class HeroTest : public MenuTest {
 protected:
  // What each row shows in its place: "Buy", "Equip", "Equipped", or "?" for none or several.
  std::vector<std::string> Rows() const {
    std::vector<std::string> rows;
    for (int i = 0; i < 4; ++i) {
      const std::string n = std::to_string(i);
      const bool buy = Shown("RowBuyButton" + n), equip = Shown("EquipButton" + n),
                 badge = Shown("EquippedBadge" + n);
      rows.push_back(buy + equip + badge != 1 ? "?" : buy ? "Buy" : equip ? "Equip" : "Equipped");
    }
    return rows;
  }
  using Rowed = std::vector<std::string>;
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
  EXPECT_EQ(Rows(), (Rowed{"Buy", "Equip", "Equip", "Buy"}));
  Tap("EquipButton2");
  EXPECT_EQ(store().writes,
            (Saved{{"usehero0", 0}, {"usehero1", 0}, {"usehero2", 1}, {"usehero3", 0}}));
  EXPECT_EQ(Rows(), (Rowed{"Buy", "Equip", "Equipped", "Buy"}));

  store().writes.clear();
  Tap("EquipButton1");
  EXPECT_EQ(store().writes,
            (Saved{{"usehero0", 0}, {"usehero1", 1}, {"usehero2", 0}, {"usehero3", 0}}));
  EXPECT_EQ(Rows(), (Rowed{"Buy", "Equipped", "Equip", "Buy"}));

  Rebuild();
  EXPECT_EQ(Rows(), (Rowed{"Buy", "Equipped", "Equip", "Buy"})) << "read back from the store";
}

// A row's Buy selects its hero and buys it as the card's Buy does; the row then offers Equip.
TEST_F(HeroTest, ARowsBuyButtonBuysThatHeroAndThenOffersEquip) {
  StartAt("HeroesButton", {{"coin", 2600}});
  EXPECT_EQ(Rows(), (Rowed{"Buy", "Buy", "Buy", "Buy"})) << "a fresh store owns no hero";
  Tap("RowBuyButton1");
  EXPECT_EQ(menu().selectedHero(), 1);
  EXPECT_EQ(store().writes, (Saved{{"hero1", 1}, {"coin", 100}}));
  EXPECT_EQ(TextOf("HeroCost"), "Purchased");
  EXPECT_EQ(Rows(), (Rowed{"Buy", "Equip", "Buy", "Buy"}));
  Tap("EquipButton1");
  EXPECT_EQ(Rows(), (Rowed{"Buy", "Equipped", "Buy", "Buy"}));
  EXPECT_EQ(PictureOf("EquippedBadge1"), "badge_equipped");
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

// The row of a hero not owned offers Buy where Equip was, and equipping it by its handler is
// still refused; a stored 2 is not ownership.
TEST_F(HeroTest, AHeroNotOwnedOffersBuyAndCannotBeEquipped) {
  StartAt("HeroesButton", {{"hero1", 1}, {"usehero1", 1}, {"hero3", 2}});
  EXPECT_EQ(Rows(), (Rowed{"Buy", "Equipped", "Buy", "Buy"}));
  for (int hero : {0, 3}) {
    SCOPED_TRACE(hero);
    menu().EquipHero(hero);
    EXPECT_TRUE(store().writes.empty());
    EXPECT_EQ(Rows(), (Rowed{"Buy", "Equipped", "Buy", "Buy"}));
  }
}

// The price shows red while the balance cannot pay it, and a refused Buy says what is needed,
// for a few seconds, writing nothing.
TEST_F(HeroTest, ARefusedPurchaseSaysHowManyCoinsItNeeds) {
  const korvane::Color32 payable{74, 50, 34, 255}, shortOf{168, 30, 20, 255};
  struct Case {
    int coins;
    const char* note;  // empty: bought
  } cases[] = {
      {50, "Needs 1,500 coins"},
      {1500, "Needs more than 1,500 coins"},
      {1501, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.coins);
    store().DeleteAll();
    StartAt("HeroesButton", {{"coin", c.coins}});
    const std::string note = c.note;
    EXPECT_EQ(Named("HeroCost")->GetComponent<korvane::Text>()->color,
              note.empty() ? payable : shortOf);
    Tap("BuyHeroButton");
    EXPECT_EQ(Shown("HeroNote"), !note.empty());
    if (note.empty()) {
      EXPECT_EQ(store().writes, (Saved{{"hero0", 1}, {"coin", 1}}));
      continue;
    }
    EXPECT_EQ(TextOf("HeroNoteText"), note);
    EXPECT_TRUE(store().writes.empty());
    EXPECT_EQ(TextOf("CoinsText"), std::to_string(c.coins));
    Tap("RowBuyButton0");  // the row's Buy is refused the same way, and the note stays in reach
    EXPECT_TRUE(store().writes.empty());
    Frames(100);
    EXPECT_TRUE(Shown("HeroNote"));
    Frames(60);
    EXPECT_FALSE(Shown("HeroNote")) << "gone after two and a half seconds";
  }
}

// Coins earned by a sale elsewhere, or spent there, colour the price afresh when the panel opens.
TEST_F(HeroTest, ThePriceIsColouredForTheBalanceWhenThePanelOpens) {
  StartAt("UpgradesButton", {{"coin", 1600}});
  Tap("UpgradeButton");  // castle level 1 for 100: 1500 left, no longer more than the knight's
                         // price
  Tap("UpgradeClose");
  Frames(60);
  Tap("HeroesButton");
  Frames(30);
  EXPECT_EQ(Named("HeroCost")->GetComponent<korvane::Text>()->color,
            (korvane::Color32{168, 30, 20, 255}));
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
