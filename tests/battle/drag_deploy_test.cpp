// Dragging icons out of the slot row: deployment on the field, its bounds and limits, the mana
// blackout, twin upgrades and a full pool.
#include <functional>
#include <string>

#include "../units/player_fixture.h"
#include "battle/drag_handeler.h"
#include "units/unit_kind.h"

namespace korvane::testing {
namespace {

// The word of the kind is found anywhere in the name, archer first; a picture of no kind deploys
// nothing, in the game, the bot and the tests alike.
TEST(UnitKindTest, AKindIsTheFirstKindWordInThePictureName) {
  // "sword_archer" carries both words with sword first, so it proves that archer wins by the order
  // of the search and not by its place in the name. A trailing level digit plays no part in the
  // match.
  struct Case {
    const char* picture;
    UnitKind kind;
  };
  const Case cases[] = {{"icon_archer2", UnitKind::Archer}, {"icon_sword0", UnitKind::Sword},
                        {"icon_witch9", UnitKind::Witch},   {"sword_archer", UnitKind::Archer},
                        {"icon_knight", UnitKind::None},    {"", UnitKind::None}};
  for (const Case& c : cases) EXPECT_EQ(UnitKindOfPicture(c.picture), c.kind) << c.picture;
}

class DragDeployTest : public PlayerSideTest {
 protected:
  int ActiveArchers() {
    int n = 0;
    for (GameObject* o : pools().pooledAcher) n += o->activeSelf() ? 1 : 0;
    return n;
  }
};

TEST_F(DragDeployTest, BelowAThirdOfManaTheIconsAreBlackAndCannotBeDraggedUntilTheBarRecovers) {
  LoadQuiet();
  SetIcon(0, "icon_archer0", 0);
  // Running a frame also adds that frame's mana, so 0.29 has to leave the gain enough room to stay
  // under 0.3; a much faster fill would light the icons before the checks.
  ui().manaStatus->fillAmount = 0.29f;
  Frames(1);
  EXPECT_EQ(ui().slots[3]->color, (Color32{0, 0, 0, 255}));
  EXPECT_FALSE(ui().slots[3]->raycastTarget);
  const Vec3 home = Icon(0)->position();
  DragIcon(Icon(0), Screen(0.5f, 0.5f));
  EXPECT_EQ(ActiveArchers(), 0);
  EXPECT_EQ(Icon(0)->position(), home);

  // The first frame whose gain brings the bar to 0.3 or more lifts the blackout.
  ui().manaStatus->fillAmount = 0.0f;
  const float gain = gm().manaFillSpeed[0];
  // The cap of 1000 frames keeps a bar that never recovers from hanging the test: the loop then
  // ends with the icons still dark, and the last drag fails the count of one archer.
  for (int frame = 0; frame < 1000; ++frame) {
    Frames(1);
    const bool lit = ui().slots[3]->raycastTarget;
    ASSERT_EQ(lit, ui().manaStatus->fillAmount >= 0.3f) << "frame " << frame;
    if (lit) {
      // Taking one frame's gain off gives the fill of the frame before, which must still be under
      // 0.3.
      EXPECT_LT(ui().manaStatus->fillAmount - gain, 0.3f);
      EXPECT_EQ(ui().slots[3]->color, (Color32{255, 255, 255, 255}));
      break;
    }
  }
  DragIcon(Icon(0), Screen(0.5f, 0.5f));
  EXPECT_EQ(ActiveArchers(), 1);
}

TEST_F(DragDeployTest, ADropInsideTheFieldDeploysThereAndOnTheBoundsOrOutsideNothing) {
  struct Case {
    const char* name;
    float fx, fy;
    bool deploys;
  };
  // fx and fy are fractions of the screen, with fy growing upwards. The bounds themselves count as
  // outside: 0.849 deploys while 0.85 does not, and 0.125 on the left is refused just like 0.10.
  const Case cases[] = {
      {"middle of the field", 0.5f, 0.5f, true},
      {"just under the top bound", 0.5f, 0.85f - 0.001f, true},
      {"castle band at 10 % of the width", 0.10f, 0.5f, false},
      {"exactly on the left bound", 0.125f, 0.5f, false},
      {"exactly on the top bound", 0.5f, 0.85f, false},
      {"exactly on the bottom bound", 0.5f, 0.1625f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoadQuiet();
    const Vec3 home = Icon(0)->position();
    const int total = gm().totalUnit;
    PlayerController* unit = Deploy("icon_archer0", 0, c.fx, c.fy);
    ASSERT_EQ(unit != nullptr, c.deploys);
    if (unit) {
      const Vec3 at = World(c.fx, c.fy);
      EXPECT_EQ(unit->gameObject()->position(), (Vec3{at.x, at.y, 0}));
      EXPECT_EQ(gm().unitInBattle, 1);
      EXPECT_EQ(gm().totalUnit, total - 1);
      EXPECT_EQ(TextOf(ui().unitInBattle), "Unit: 1/8");
      EXPECT_EQ(TextOf(ui().totalUnit), std::to_string(total - 1));
      // The cost comes off the full bar first and one frame's refill is added after it; the other
      // order would lose the gain at the cap of 1.
      EXPECT_FLOAT_EQ(ui().manaStatus->fillAmount, 1 - gm().fillMinused[0] + gm().manaFillSpeed[0]);
    } else {
      EXPECT_EQ(gm().unitInBattle, 0);
      EXPECT_EQ(gm().totalUnit, total);
      EXPECT_EQ(ui().manaStatus->fillAmount, 1.0f);
      EXPECT_EQ(IconPicture(0), "icon_archer0");
    }
    EXPECT_EQ(Icon(0)->position(), home) << "the icon goes back to its slot";
    // The pointer is static and would carry over into the next drag, so refused drops must clear
    // it too.
    EXPECT_EQ(DragHandeler::itemBeingDragged, nullptr);
  }
}

TEST_F(DragDeployTest, ALevelTwoIconGivesALevelTwoUnitAndBecomesAFreshLevelZeroIcon) {
  LoadQuiet();
  PlayerController* unit = Deploy("icon_sword2", 2, 0.5f, 0.4f);
  ASSERT_NE(unit, nullptr);
  EXPECT_EQ(unit->index, PlayerController::kSword);
  EXPECT_EQ(unit->unitLevel, 2);
  EXPECT_EQ(unit->rootHealth, unit->health[2].health);
  EXPECT_EQ(IconUnit(0).unitLevel, 0);
  // The renewed icon may be of any of the three kinds, so the test pins its level and accepts each
  // picture of level 0.
  const std::string fresh = IconPicture(0);
  EXPECT_TRUE(fresh == "icon_archer0" || fresh == "icon_sword0" || fresh == "icon_witch0") << fresh;
}

TEST_F(DragDeployTest, ADropOnTheCountdownDeploysOnTheFieldBeneathIt) {
  Load(1);
  ASSERT_TRUE(gm().coutDownObj->activeInHierarchy());
  FillMana(1);
  SetIcon(0, "icon_archer0", 0);
  // Asked for before the drop and left inactive: the test relies on the pool handing this same
  // archer to the deployment.
  GameObject* archer = pools().GetAcher();
  DragIcon(Icon(0), Centre(gm().coutDownObj));
  EXPECT_TRUE(archer->activeSelf()) << "the countdown is only shown; the drop reaches the field";
}

TEST_F(DragDeployTest, ACostAboveTheFillLeavesTheBarAtZero) {
  LoadQuiet();
  SetIcon(0, "icon_witch0", 0);
  // 0.35 is over the 0.3 blackout limit, so the icon can be dragged, yet under the cost of 0.5 set
  // below. The plain difference would be -0.15, and the bar stops at 0 instead.
  FillMana(0.35f);
  gm().fillMinused[0] = 0.5f;
  const float gain = gm().manaFillSpeed[0];
  DragIcon(Icon(0), Screen(0.6f, 0.5f));
  EXPECT_EQ(gm().unitInBattle, 1);
  EXPECT_EQ(ui().manaStatus->fillAmount, 0.0f + gain)
      << "cut to 0 at the drop, then one frame's gain";
}

TEST_F(DragDeployTest, TheLimitsPlayTheirNoticesAndDeployNothing) {
  struct Case {
    const char* name;
    bool capReached, noneLeft;
    const char* wave;
    const char* total;
  };
  // Each limit has its own animation. When both are hit at once neither plays, and both animators
  // stay at hud_idle.
  const Case cases[] = {
      {"cap reached", true, false, "unitlimit", "hud_idle"},
      {"no deployments left", false, true, "hud_idle", "totallimit"},
      {"both", true, true, "hud_idle", "hud_idle"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoadQuiet();
    // The cap counts as reached when the number on the field equals unitPerLevel, not only above
    // it.
    if (c.capReached) gm().unitInBattle = gm().level().unitPerLevel;
    if (c.noneLeft) gm().totalUnit = 0;
    const int inBattle = gm().unitInBattle;
    EXPECT_EQ(Deploy("icon_archer0", 0, 0.5f, 0.5f), nullptr);
    EXPECT_EQ(gm().waveAnim->currentState(), c.wave);
    EXPECT_EQ(gm().totalAnim->currentState(), c.total);
    EXPECT_EQ(gm().unitInBattle, inBattle);
    EXPECT_EQ(ui().manaStatus->fillAmount, 1.0f);
    EXPECT_EQ(IconPicture(0), "icon_archer0");
  }
}

TEST_F(DragDeployTest, WithTheKindsPoolAllOnTheFieldTheDropChangesNothing) {
  LoadQuiet();
  // Activated directly, the archers never pass through a deployment, so unitInBattle stays 0 and
  // the unit cap cannot be what refuses the drop.
  for (GameObject* archer : pools().pooledAcher) archer->SetActive(true);
  const int total = gm().totalUnit;
  EXPECT_EQ(Deploy("icon_archer1", 1, 0.5f, 0.5f), nullptr);
  EXPECT_EQ(gm().unitInBattle, 0);
  EXPECT_EQ(gm().totalUnit, total);
  EXPECT_EQ(ui().manaStatus->fillAmount, 1.0f);
  EXPECT_EQ(IconPicture(0), "icon_archer1");
  EXPECT_EQ(IconUnit(0).unitLevel, 1);
}

TEST_F(DragDeployTest, ATwinDropRaisesTheTargetAndRenewsTheDraggedIcon) {
  LoadQuiet();
  SetIcon(0, "icon_archer0", 0);
  SetIcon(1, "icon_archer0", 0);
  FillMana(1);
  const Vec3 home = Icon(0)->position();
  DragIcon(Icon(0), Centre(Icon(1)));
  EXPECT_EQ(IconPicture(1), "icon_archer1");
  EXPECT_EQ(IconUnit(1).unitLevel, 1);
  EXPECT_EQ(IconUnit(0).unitLevel, 0);
  EXPECT_EQ(Icon(0)->position(), home);
  EXPECT_EQ(gm().unitInBattle, 0) << "the slot row lies outside the field";
  EXPECT_EQ(ui().manaStatus->fillAmount, 1.0f);

  // The raised icon now has a level-1 twin only.
  SetIcon(2, "icon_archer1", 1);
  // Icon 0 was renewed to level 0 and no longer matches, so a third icon provides the level-1
  // twin.
  DragIcon(Icon(2), Centre(Icon(1)));
  EXPECT_EQ(IconPicture(1), "icon_archer2");
  EXPECT_EQ(IconUnit(1).unitLevel, 2);
}

TEST_F(DragDeployTest, DropsThatAreNoUpgradeLeaveBothIconsAsTheyAre) {
  struct Case {
    const char* name;
    const char* dragged;
    int draggedLevel;
    const char* target;
    int targetLevel;
    int onto;  // the icon dropped on
  };
  // In the last case icon 1 is a real twin, yet the drop lands on icon 0 itself: an equal picture
  // and level must not let an icon merge with itself. Two level-2 swords match as well but have no
  // next picture to become.
  const Case cases[] = {
      {"different kinds", "icon_sword0", 0, "icon_witch0", 0, 1},
      {"different levels", "icon_witch0", 0, "icon_witch1", 1, 1},
      {"no picture for the next level", "icon_sword2", 2, "icon_sword2", 2, 1},
      {"its own slot", "icon_archer1", 1, "icon_archer1", 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoadQuiet();
    SetIcon(0, c.dragged, c.draggedLevel);
    SetIcon(1, c.target, c.targetLevel);
    // With a full bar the drag itself works, so an unchanged icon comes from the drop's rules and
    // not from the blackout.
    FillMana(1);
    const Vec3 home = Icon(0)->position();
    DragIcon(Icon(0), Centre(Icon(c.onto)));
    EXPECT_EQ(IconPicture(0), c.dragged);
    EXPECT_EQ(IconUnit(0).unitLevel, c.draggedLevel);
    EXPECT_EQ(IconPicture(1), c.target);
    EXPECT_EQ(IconUnit(1).unitLevel, c.targetLevel);
    EXPECT_EQ(Icon(0)->position(), home);
  }
}

// The pause panel and the end notice lie over a shade that takes every press: a drag from the
// slot row dropped beside them deploys nothing and spends no mana, while the music switch in
// front still answers.
TEST_F(DragDeployTest, WhileAPanelShowsNoDragDeploysAndTheMusicSwitchStillAnswers) {
  struct Case {
    const char* name;
    std::function<void(GameManager&)> show;
  };
  const Case cases[] = {
      {"pause", [](GameManager& gm) { gm.Pause(0); }},
      {"end notice", [](GameManager& gm) { gm.finishGameNotice->SetActive(true); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoadQuiet();
    SetIcon(0, "icon_archer0", 0);
    // The full bar rules out the blackout as the reason for a refusal, and it leaves no room for
    // refill, so the fill read after the 20 frames can be compared exactly.
    ui().manaStatus->fillAmount = 1;
    c.show(gm());
    Frames(20);
    const float mana = ui().manaStatus->fillAmount;
    const std::string units = ui().unitInBattle->text;
    DragIcon(Icon(0), Screen(0.9f, 0.5f));
    EXPECT_EQ(ActiveArchers(), 0);
    EXPECT_EQ(ui().manaStatus->fillAmount, mana);
    EXPECT_EQ(ui().unitInBattle->text, units);

    const int music = store().GetInt("music");
    Tap("music");
    EXPECT_NE(store().GetInt("music"), music);
  }
}

}  // namespace
}  // namespace korvane::testing
