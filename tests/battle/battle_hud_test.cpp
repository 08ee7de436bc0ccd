// The castle's place and health, the slot row and mana bar, and the background bands.
#include <utility>

#include "../fixtures/battle/battle_fixture.h"
#include "battle/castle.h"
#include "platform/languages.h"
#include "platform/sprite_renderer.h"

namespace korvane::testing {
namespace {

// Adds nothing to BattleTest but a suite name. Each test loads a battle at a level index, with an
// optional hook that fills the settings store first and an optional screen size, then reads the
// game manager, the HUD and named objects.
class BattleHudTest : public BattleTest {};

TEST_F(BattleHudTest, TheCastleStandsAtTheLeftEdgeMidHeightWithItsUpgradedHealth) {
  struct Case {
    int width, height, castleLevel;
  };
  // Landscape, wide and portrait screens are mixed with several upgrade levels. The stored castle
  // level indexes castleHp directly, so level 0 takes the first entry.
  for (Case c : {Case{1280, 720, 0}, Case{800, 600, 3}, Case{2400, 1080, 9}, Case{720, 1280, 0}}) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    Load(
        0, [&](SettingsStore& s) { s.SetInt("castlelevel", c.castleLevel); }, c.width, c.height);
    const Castle& castle = *Castle::instance;
    EXPECT_EQ(castle.health, gm().castleHp[static_cast<size_t>(c.castleLevel)]);
    const Vec3 screen = castle.gameObject()->screenPosition();
    EXPECT_NEAR(screen.x, 0, 1e-3f);
    // The height is taken from the screen just loaded: 720 gives 360, 1280 gives 640.
    EXPECT_NEAR(screen.y, c.height / 2.0f, 1e-3f);
    EXPECT_EQ(castle.gameObject()->position().z, 0);
    EXPECT_EQ(castle.gameObject()->tag, "castle");
  }
}

TEST_F(BattleHudTest, AFreshStoreGivesThreeFixedSlotsAndRandomIconsAfterThem) {
  Load(0);
  // With three slots or fewer the branch for random icons would never run and the test would pass
  // without looking at one, so this stops it first.
  ASSERT_GT(ui().slots.size(), 3u);
  for (size_t i = 0; i < ui().slots.size(); ++i) {
    SCOPED_TRACE(i);
    const Image& slot = *ui().slots[i];
    if (i < 3) {
      EXPECT_EQ(slot.sprite->name, "slotUnlock");
      EXPECT_FALSE(slot.raycastTarget);
    } else {
      const std::string& name = slot.sprite->name;
      // The draw is random, so any of the three icons is accepted, and the name found is printed
      // on failure.
      EXPECT_TRUE(name == "icon_archer0" || name == "icon_sword0" || name == "icon_witch0") << name;
    }
  }
}

TEST_F(BattleHudTest, IconsStayBlackUntilTheRefillingBarReachesThreeTenthsAndTheBarStopsAtOne) {
  Load(0);
  Image& mana = *ui().manaStatus;
  // The bar gains this much a frame; a fresh store uses entry 0 of the table.
  const float gain = gm().manaFillSpeed[0];
  mana.fillAmount = 0;
  int frames = 0;
  // The loop looks one frame ahead and stops while the bar is still short, so the cards must be
  // dark after each frame inside it. With a gain of 0.08 it checks fills of 0.08, 0.16 and 0.24,
  // then stops because 0.32 would cross.
  while (mana.fillAmount + gain < 0.3f) {
    Frames(1);
    ++frames;
    // A bar that did not fill would keep the loop going without end; this bound turns that into a
    // failure.
    ASSERT_LT(frames, 1000);
    for (size_t i = 3; i < ui().slots.size(); ++i) {
      ASSERT_EQ(ui().slots[i]->color, (Color32{0, 0, 0, 255}));
      ASSERT_FALSE(ui().slots[i]->raycastTarget);
    }
  }
  // This is the crossing frame: the cards must light up in the same frame as the fill reaches the
  // threshold, not one later.
  Frames(1);
  ASSERT_GE(mana.fillAmount, 0.3f);
  for (size_t i = 3; i < ui().slots.size(); ++i) {
    EXPECT_EQ(ui().slots[i]->color, (Color32{255, 255, 255, 255}));
    EXPECT_TRUE(ui().slots[i]->raycastTarget);
  }
  for (size_t i = 0; i < 3; ++i)
    EXPECT_FALSE(ui().slots[i]->raycastTarget) << "fixed slots never take touches";
  Frames(2000);
  // Exact equality is meant: the fill must be held at 1, as a sum that ran on would end above it.
  EXPECT_EQ(mana.fillAmount, 1.0f);
}

// The mark on the mana bar stands where the fill lights the cards up, on a phone and a desktop.
TEST_F(BattleHudTest, TheManaBarMarksTheFillAtWhichTheCardsLightUp) {
  for (auto [width, height] : {std::pair{844, 390}, {1280, 720}}) {
    SCOPED_TRACE(width);
    Load(0, {}, width, height);
    float l, b, r, t, ml, mb, mr, mt;
    ui().manaStatus->gameObject()->GetComponent<RectTransform>()->ScreenRect(l, b, r, t);
    Object("manaMark")->GetComponent<RectTransform>()->ScreenRect(ml, mb, mr, mt);
    // The mark has a width of its own, so its centre is what has to match the threshold.
    const float mark = (ml + mr) / 2;
    // The threshold is a share of the bar's width on screen. If it were 0.3, a bar from 100 to 300
    // pixels would have its mark at 160.
    EXPECT_NEAR(mark, l + UIManager::kManaToDrag * (r - l), 0.5f);
    // Turns the mark's pixel position back into a fill and goes a hundredth past it, so the test
    // follows the mark as drawn and not the constant. On a bar wider than 50 pixels that hundredth
    // is more than the half pixel allowed above.
    ui().manaStatus->fillAmount = (mark - l) / (r - l) + 0.01f;
    // Called directly, so that no frame runs and the refill cannot move the fill just set.
    ui().CheckMana();
    // Slot 3 is the first one after the three fixed slots, which take no touches at any fill.
    EXPECT_TRUE(ui().slots[3]->raycastTarget) << "a fill past the mark lights the cards";
    ui().manaStatus->fillAmount = (mark - l) / (r - l) - 0.01f;
    ui().CheckMana();
    EXPECT_FALSE(ui().slots[3]->raycastTarget) << "a fill short of it leaves them dark";
  }
}

TEST_F(BattleHudTest, TheBarAlsoRefillsWhileTimeIsStopped) {
  Load(0);
  ui().manaStatus->fillAmount = 0.5f;
  engine().time().timeScale = 0;
  Frames(10);
  // The gain counts frames, not scaled time, so ten frames add ten full gains even at a time scale
  // of 0. The tolerance covers rounding in the repeated sum.
  EXPECT_NEAR(ui().manaStatus->fillAmount, 0.5f + 10 * gm().manaFillSpeed[0], 1e-5f);
}

TEST_F(BattleHudTest, TheBackgroundFollowsTheLevelBand) {
  Load(0);
  struct Case {
    int level;
    const char* behind;
  };
  // Levels 4 and 5 sit on either side of a band's edge. Level 20 has to come straight after 19: it
  // picks no pictures of its own, so it shows what 19 left behind.
  for (Case c : {Case{4, "bg0_behind"}, Case{5, "bg1_behind"}, Case{14, "bg2_behind"},
                 Case{19, "bg3_behind"}, Case{20, "bg3_behind"}}) {
    SCOPED_TRACE(c.level);
    // The level is changed within the same loaded scene; a new Load for each case would lose the
    // pictures that level 20 is meant to keep.
    Menu::level = c.level;
    ui().SetBackGround();
    EXPECT_EQ(ui().bgBehind->picture->name, c.behind) << "level 20 keeps what the scene shows";
    // Four characters of band prefix stay and the six of "behind" are replaced, so "bg1_behind"
    // becomes "bg1_mid". This holds only while band numbers have one digit.
    EXPECT_EQ(ui().bgMid->picture->name, std::string(c.behind).replace(4, 6, "mid"));
    EXPECT_EQ(ui().bgInfont->picture->name, std::string(c.behind).replace(4, 6, "infront"));
  }
}

TEST_F(BattleHudTest, TheTextsReadAsThePlayerSeesThem) {
  Load(1, [](SettingsStore& s) { s.SetInt("armysizelevel", 2); });
  EXPECT_EQ(ui().wave->text, "Wave: 1/1");
  // Levels are counted from 0 inside and from 1 on screen.
  EXPECT_EQ(ui().levelText->text, "Level 2");
  EXPECT_EQ(ui().unitInBattle->text, "Unit: 0/8");
  // The stored army size level picks the table entry, here the one at index 2.
  EXPECT_EQ(ui().totalUnit->text, std::to_string(gm().armySize[2]));
  ui().SetUnitInBattle(2);
  EXPECT_EQ(ui().unitInBattle->text, "Unit: 2/8");
  ui().SetLoseNotice();
  EXPECT_EQ(ui().retryOrNextLevel->text, "Retry");
  EXPECT_EQ(ui().noticeText->sprite->name, "notice_lose_text");
}

// English shows the words drawn into the notice's and the pause panel's pictures; another
// language blanks them and writes the table's word in their place.
TEST_F(BattleHudTest, TheNoticeAndPauseWordsAreTheTablesOutsideEnglish) {
  struct Case {
    const char* tag;
    const char* victory;
    const char* defeat;
    const char* paused;
  };
  for (Case c :
       {Case{"de", "SIEG", "NIEDERLAGE", "PAUSE"}, Case{"ru", "ПОБЕДА", "ПОРАЖЕНИЕ", "ПАУЗА"}}) {
    SCOPED_TRACE(c.tag);
    // The key holds the language's index plus one. The plain Load(0) after the loop leaves the key
    // unset and gets English.
    Load(0, [&](SettingsStore& s) { s.SetInt("language", LanguageByTag(c.tag) + 1); });
    // The word object exists only outside English, and the lines below would dereference null
    // without it.
    ASSERT_NE(ui().noticeWord, nullptr);
    EXPECT_FALSE(ui().noticeText->enabled);
    ui().SetWinNotice();
    EXPECT_EQ(ui().noticeWord->text, c.victory);
    ui().SetLoseNotice();
    EXPECT_EQ(ui().noticeWord->text, c.defeat);
    EXPECT_EQ(Object("pausePanel")->GetComponent<Image>()->sprite->name, "pause_panel_blank");
    EXPECT_EQ(Object("pauseTitle")->GetComponent<Text>()->text, c.paused);
  }
  // A Load starts from a fresh store, so the language set in the loop does not carry over.
  Load(0);
  EXPECT_EQ(ui().noticeWord, nullptr);
  EXPECT_TRUE(ui().noticeText->enabled);
  ui().SetWinNotice();
  EXPECT_EQ(ui().noticeText->sprite->name, "notice_win_text");
  EXPECT_EQ(Object("pausePanel")->GetComponent<Image>()->sprite->name, "pause_panel");
  EXPECT_EQ(Object("pauseTitle"), nullptr);
}

// The HUD grows with the screen as the menu does, while the field (the world's drop area) and
// the world's view keep their share of the screen.
TEST_F(BattleHudTest, TheHudScalesWithTheScreenAndTheWorldKeepsItsLayout) {
  // Loads a battle at the given size, checks the field's shares and the camera there, and returns
  // the pause button's width in pixels for comparison between screens.
  const auto measure = [&](int width, int height) {
    Load(0, {}, width, height);
    float l, b, r, t;
    Object("pause")->GetComponent<RectTransform>()->ScreenRect(l, b, r, t);
    const float pause = r - l;
    Object("Background")->GetComponent<RectTransform>()->ScreenRect(l, b, r, t);
    // The field's edges are fixed shares of the screen: at 1280x720 it runs from x 160 to 1280 and
    // from y 117 to 612.
    EXPECT_NEAR(l / static_cast<float>(width), 0.125f, 1e-4f);
    EXPECT_NEAR(b / static_cast<float>(height), 0.1625f, 1e-4f);
    EXPECT_NEAR(r / static_cast<float>(width), 1, 1e-4f);
    EXPECT_NEAR(t / static_cast<float>(height), 0.85f, 1e-4f);
    EXPECT_EQ(engine().camera().orthographicSize, kBattleOrthographicSize);
    return pause;
  };
  const float at720 = measure(1280, 720);
  struct Case {
    int width, height;
    float atLeast;
  };
  // The bounds are lower limits on growth against 1280x720. 2560x1440 is twice as large each way
  // and must give a button at least 1.8 times as wide; 1024x768 may shrink it to 0.8.
  for (Case c : {Case{2400, 1080, 1.4f}, Case{2560, 1440, 1.8f}, Case{1024, 768, 0.8f}}) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    EXPECT_GE(measure(c.width, c.height) / at720, c.atLeast - 1e-4f);
  }
}

// The end notice says what the battle paid, and a win's stars follow the castle's health left.
TEST_F(BattleHudTest, TheEndNoticeShowsTheCoinsEarnedAndStarsForTheCastleLeft) {
  Load(2, [](SettingsStore& s) { s.SetInt("castlelevel", 3); });
  const float full = gm().castleHp[3];
  struct Case {
    float share;
    int stars;
  };
  // Exactly two thirds and one third of the health still earn the higher count, with 0.6 and 0.3
  // just below them. A win gives at least one star, even at a share of 0.
  for (Case c : {Case{1, 3}, Case{2.0f / 3, 3}, Case{0.6f, 2}, Case{1.0f / 3, 2}, Case{0.3f, 1},
                 Case{0, 1}}) {
    SCOPED_TRACE(c.share);
    // The notice reads the health when it is set, so this must come first; the same scene then
    // serves every case.
    Castle::instance->health = full * c.share;
    ui().SetWinNotice();
    EXPECT_EQ(ui().coinsEarned->text, "Coins earned: " + std::to_string(gm().coinReward[2]));
    ASSERT_EQ(ui().stars.size(), 3u);
    for (size_t i = 0; i < 3; ++i)
      EXPECT_EQ(ui().stars[i]->sprite->name,
                static_cast<int>(i) < c.stars ? "star_full" : "star_empty");
  }
  // A loss must overwrite the coins and the star that the last win case left on the notice.
  ui().SetLoseNotice();
  EXPECT_EQ(ui().coinsEarned->text, "Coins earned: 0");
  for (const Image* star : ui().stars) EXPECT_EQ(star->sprite->name, "star_empty");
}

}  // namespace
}  // namespace korvane::testing
