// The bestiary, opened from the map: kinds met show their figure, words and the battle's own
// numbers; kinds not met show locked; the close button and Escape put it away.
#include "menu/bestiary.h"

#include <string>

#include "menu_fixture.h"
#include "units/enemy_controller.h"
#include "units/player_controller.h"

namespace {

using korvane::BestiaryNumber;
using korvane::EnemyController;
using korvane::PlayerController;

class BestiaryTest : public MenuTest {
 protected:
  // The panel is opened from the map, so the save is loaded and the map shown before the button is
  // tapped; the met keys must be in that save.
  void Open(const Saved& saved) {
    StartAt("PlayButton", saved);
    Tap("BestiaryButton");
  }
};

TEST_F(BestiaryTest, AKindMetShowsItsPageWithTheBattlesOwnNumbers) {
  Open({{"metshieldman", 1}, {"metboss", 1}, {"methero3", 1}});
  ASSERT_TRUE(Shown("BestiaryPanel"));
  // The heroes follow the four enemies, so hero 3 is entry 4 + 3 = 7.
  const struct Case {
    int entry;
    const char* name;
    const char* figure;
    float aspect;  // of its picture, which its page keeps
    float health, damage, speed;
  } cases[] = {
      {1, "Skeleton shieldman", "bestiary_shieldman", 238.0f / 300, EnemyController::kHealth,
       EnemyController::kBlow, EnemyController::kMarchStep * 60},
      {3, "Boss", "bestiary_boss", 270.0f / 406, EnemyController::kBossHealth,
       EnemyController::kBossBlow, EnemyController::kMarchStep * 60},
      {7, "Paladin", "hero3_portrait", 1, PlayerController::kHeroHealth,
       PlayerController::kHeroBlow, PlayerController::kApproachSpeed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Tap("BestiaryEntry" + std::to_string(c.entry));
    EXPECT_EQ(TextOf("BestiaryName"), c.name);
    EXPECT_EQ(PictureOf("BestiaryFigure"), c.figure);
    const korvane::Vec2 size =
        Named("BestiaryFigure")->GetComponent<korvane::RectTransform>()->size;
    // The shown size must keep the picture's width to height, about 238 / 300 = 0.79 for the
    // shieldman, within 0.01.
    EXPECT_NEAR(size.x / size.y, c.aspect, 0.01f) << "the figure is not stretched";
    EXPECT_FALSE(TextOf("BestiaryLine").empty());
    EXPECT_EQ(TextOf("BestiaryHealth"), BestiaryNumber(c.health));
    EXPECT_EQ(TextOf("BestiaryDamage"), BestiaryNumber(c.damage));
    EXPECT_EQ(TextOf("BestiarySpeed"), BestiaryNumber(c.speed));
    EXPECT_TRUE(Shown("BestiaryFrame" + std::to_string(c.entry)));
    EXPECT_FALSE(Shown("BestiaryUnmet" + std::to_string(c.entry)));
  }
  // The last page opened is the Paladin's. Plain numbers here catch a change to the constants,
  // which the comparisons in the loop would follow unnoticed.
  EXPECT_EQ(TextOf("BestiaryHealth"), "10");
  EXPECT_EQ(TextOf("BestiaryDamage"), "0.2");
}

// Only a key holding exactly 1 counts as met.
TEST_F(BestiaryTest, AKindNotMetIsLocked) {
  Open({{"metgoblin", 1}, {"metwitch", 2}});
  // metwitch holds 2, so its entry is expected locked along with the kinds that have no key at
  // all. A locked entry still answers a tap, with question marks for its numbers.
  for (int entry : {1, 2, 3, 4, 5, 6, 7}) {
    SCOPED_TRACE(entry);
    EXPECT_TRUE(Shown("BestiaryUnmet" + std::to_string(entry)));
    Tap("BestiaryEntry" + std::to_string(entry));
    EXPECT_EQ(TextOf("BestiaryName"), "Not met yet");
    EXPECT_EQ(TextOf("BestiaryHealth"), "?");
    EXPECT_EQ(TextOf("BestiarySpeed"), "?");
  }
  EXPECT_FALSE(Shown("BestiaryUnmet0"));
  Tap("BestiaryEntry0");
  EXPECT_EQ(TextOf("BestiaryName"), "Goblin");
}

TEST_F(BestiaryTest, TheCloseButtonAndEscapePutItAwayOverTheMap) {
  Open({});
  Tap("BestiaryClose");
  EXPECT_FALSE(Shown("BestiaryPanel"));
  EXPECT_TRUE(Shown("RoadMap"));
  // Opened again so that Escape is tried on its own, and to show that closing leaves the button
  // usable.
  Tap("BestiaryButton");
  ASSERT_TRUE(Shown("BestiaryPanel"));
  Key("escape");
  EXPECT_FALSE(Shown("BestiaryPanel"));
  EXPECT_TRUE(Shown("RoadMap")) << "one step back: the map stays";
}

// 0.2f is not exactly 0.2 in binary, so printing it in full would show a tail; rounding to two
// decimals removes it, and a whole number such as 10 gets no decimal point.
TEST(BestiaryNumber, WritesUpToTwoDecimalsWithoutTrailingZeros) {
  EXPECT_EQ(BestiaryNumber(10), "10");
  EXPECT_EQ(BestiaryNumber(0.05f), "0.05");
  EXPECT_EQ(BestiaryNumber(0.2f), "0.2");
  EXPECT_EQ(BestiaryNumber(0.54f), "0.54");
}

}  // namespace
