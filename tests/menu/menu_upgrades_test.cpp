// The upgrade panel through its buttons: prices, the strict coin rule and the note that tells a
// refusal, the top level and the pip bars that fill from their end.
#include <climits>

#include "menu/shop_note.h"
#include "menu_fixture.h"
#include "platform/game_object.h"

namespace {

// Buys and selects upgrades through the panel's buttons and checks the saved writes against the
// price, coins, note and pip bars on show. The stored level of a type picks its price entry and
// the number of full pips, so a test sets the price it needs by storing a level. A purchase must
// move the store and the screen together, and a refusal must leave the store alone.
class UpgradeTest : public MenuTest {
 protected:
  // Counts full pips wherever they stand in the bar, so the filling direction needs its own check
  // on pip 8.
  int FullPips(int type) const {
    int full = 0;
    for (int pip = 0; pip < 9; ++pip)
      full += PictureOf("Pip" + std::to_string(type) + "_" + std::to_string(pip)) == "pip_full";
    return full;
  }
};

TEST_F(UpgradeTest, BuyingNeedsStrictlyMoreCoinsThanThePrice) {
  struct Case {
    int type;
    const char* key;
    int price;  // entry 0 of the type's price table in content/menu/upgrades.json
    int coins;
    bool bought;
  };
  // With 101 coins and a price of 100 the purchase goes through and leaves 1; with exactly 100 it
  // is refused. The checks below expect 1 coin left, so a new bought row needs its price plus one.
  const Case cases[] = {
      {0, "castlelevel", 100, 100, false},
      {0, "castlelevel", 100, 101, true},
      {2, "manalevel", 120, 120, false},
      {5, "witchlevel", 120, 121, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " with " + std::to_string(c.coins) + " coins");
    // A level bought in an earlier case would move that type's price on from entry 0.
    store().DeleteAll();
    StartAt("UpgradesButton", {{"coin", c.coins}});
    Tap("UpgradeType" + std::to_string(c.type));
    ASSERT_EQ(TextOf("CostUpgrade"), std::to_string(c.price));
    Tap("UpgradeButton");
    if (c.bought) {
      EXPECT_EQ(store().writes, (Saved{{c.key, 1}, {"coin", 1}}))
          << "the level first, then the coins";
      EXPECT_EQ(TextOf("CoinsText"), "1");
      EXPECT_EQ(FullPips(c.type), 1);
      EXPECT_EQ(PictureOf("Pip" + std::to_string(c.type) + "_8"), "pip_full")
          << "the bar fills from its end";
    } else {
      EXPECT_TRUE(store().writes.empty());
      EXPECT_EQ(TextOf("CoinsText"), std::to_string(c.coins));
      EXPECT_EQ(FullPips(c.type), 0);
    }
  }
}

TEST_F(UpgradeTest, TheNinthLevelHidesTheBuyButtonAndFillsTheBar) {
  // Stored level 8 reads price entry 8, so 5000 coins less 1000 leave 4000 and the level becomes
  // 9, the top.
  StartAt("UpgradesButton", {{"coin", 5000}, {"archerlevel", 8}});
  Tap("UpgradeType4");
  EXPECT_EQ(FullPips(4), 8);
  EXPECT_EQ(TextOf("CostUpgrade"), "1000") << "archerCost entry 8";
  Tap("UpgradeButton");
  EXPECT_EQ(store().GetInt("archerlevel"), 9);
  EXPECT_EQ(store().GetInt("coin"), 4000);
  EXPECT_FALSE(Shown("UpgradeButton"));
  EXPECT_EQ(FullPips(4), 9);
  EXPECT_EQ(TextOf("CoinsText"), "4000");
}

TEST_F(UpgradeTest, SelectingATypeAtTheTopKeepsThePreviousPrice) {
  StartAt("UpgradesButton", {{"armysizelevel", 9}, {"manalevel", 3}});
  EXPECT_EQ(TextOf("CostUpgrade"), "100");
  Tap("UpgradeType1");
  EXPECT_FALSE(Shown("UpgradeButton"));
  // Level 9 has no next price to show, so the text keeps the castle's 100 while the highlight and
  // the description move to the new type.
  EXPECT_EQ(TextOf("CostUpgrade"), "100") << "the castle's price stays";
  EXPECT_TRUE(Shown("UpgradeHighlight1"));
  EXPECT_FALSE(Shown("UpgradeHighlight0"));
  EXPECT_EQ(TextOf("UpgradeInfo"), menu().textInfor[1]);
  Tap("UpgradeType2");
  EXPECT_TRUE(Shown("UpgradeButton"));
  EXPECT_EQ(TextOf("CostUpgrade"), "350") << "manaCost entry 3";
}

// Shown only: the refusal itself is the strict coin rule above.
TEST_F(UpgradeTest, ARefusedUpgradeSaysHowManyCoinsItNeedsUntilAnotherKindIsChosen) {
  // 150 coins lie between the castle's price of 100 and the mana's 350 at level 3, so changing the
  // type alone turns the colour.
  StartAt("UpgradesButton", {{"coin", 150}, {"manalevel", 3}});
  // Reads the text's colour anew at each call, as it changes with the type selected.
  const auto colour = [this] { return Named("CostUpgrade")->GetComponent<korvane::Text>()->color; };
  const korvane::Color32 shortOf{168, 30, 20, 255};
  EXPECT_NE(colour(), shortOf) << "150 coins buy the castle's 100";
  Tap("UpgradeType2");
  EXPECT_EQ(colour(), shortOf) << "but not the mana's 350";
  EXPECT_FALSE(Shown("UpgradeNote"));
  Tap("UpgradeButton");
  EXPECT_TRUE(store().writes.empty());
  EXPECT_TRUE(Shown("UpgradeNote"));
  EXPECT_EQ(TextOf("UpgradeNoteText"), "Needs 350 coins");
  Tap("UpgradeButton");  // the note lets the button under it take presses
  EXPECT_TRUE(Shown("UpgradeNote"));
  Tap("UpgradeType0");
  EXPECT_FALSE(Shown("UpgradeNote")) << "it spoke of the mana's price";
  EXPECT_NE(colour(), shortOf);
}

TEST_F(UpgradeTest, AnUpgradeIndexOutsideTheSixKindsIsIgnored) {
  StartAt("UpgradesButton", {{"manalevel", 3}});
  Tap("UpgradeType2");
  // 6 is the first index past the six types and -1 the last one below them. Type 2 at 350 is
  // selected beforehand, so a fall back to the castle would show as 100.
  for (const int index : {6, -1, INT_MIN, INT_MAX}) {
    SCOPED_TRACE(index);
    menu().UpgradeInfo(index);  // as `call Menu UpgradeInfo N` from a script
    EXPECT_TRUE(Shown("UpgradeHighlight2"));
    EXPECT_EQ(TextOf("CostUpgrade"), "350");
  }
}

TEST_F(UpgradeTest, EachBarShowsItsOwnStoredLevel) {
  StartAt("UpgradesButton", {{"castlelevel", 1},
                             {"armysizelevel", 2},
                             {"manalevel", 3},
                             {"swordlevel", 4},
                             {"archerlevel", 5},
                             {"witchlevel", 9}});
  // Six different levels, so a bar that read another type's key would show the wrong count.
  const int expected[6] = {1, 2, 3, 4, 5, 9};
  for (int type = 0; type < 6; ++type) EXPECT_EQ(FullPips(type), expected[type]) << "type " << type;
}

}  // namespace
