// A deployed unit's life: health and bar by kind and level, death at 0, the loss count with
// the knight's exception, and drawing order.
#include "battle/castle.h"
#include "platform/ads.h"
#include "platform/sprite_renderer.h"
#include "player_fixture.h"

namespace korvane::testing {
namespace {

// Each test loads a battle, sets a unit's health or the counters by hand, and lets frames run so
// that the unit reacts in its own update. Death takes two stages: the next frame empties the bar
// and starts the dying animation, and only later is the object switched off and the fall counted.
// Tests of the counters therefore wait for the object to become inactive, while bar and drawing
// order need a single frame.
class PlayerUnitTest : public PlayerSideTest {};

TEST_F(PlayerUnitTest, HealthAndBarFollowTheKindAndLevel) {
  struct Case {
    const char* icon;
    int level;
    float health;
  };
  // content/battle/player_units.json
  const Case cases[] = {
      {"icon_archer0", 0, 1},   {"icon_archer1", 1, 2},   {"icon_archer2", 2, 4},
      {"icon_sword0", 0, 1.5},  {"icon_sword1", 1, 3},    {"icon_sword2", 2, 6},
      {"icon_witch0", 0, 0.8f}, {"icon_witch1", 1, 1.6f}, {"icon_witch2", 2, 3.2f},
  };
  LoadQuiet(2);
  gm().totalUnit = 20;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.icon);
    // The earlier units are still on the field, so the count is put back to 0 before each
    // deployment to keep nine of them from filling the limit.
    gm().unitInBattle = 0;
    PlayerController* unit = Deploy(c.icon, c.level, 0.5f, 0.5f);
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->rootHealth, c.health);
    EXPECT_EQ(unit->currentHealth, c.health);
    // The bar's width is current over full health: for the archer of level 1, 0.5 of 2 gives 0.25.
    // Nothing limits it at 1, so 3 of 2 gives 1.5.
    unit->currentHealth = c.health / 4;
    Frames(1);
    EXPECT_EQ(unit->healthBar->localScale(), (Vec3{0.25f, 1, 0}));
    unit->currentHealth = c.health * 1.5f;
    Frames(1);
    EXPECT_EQ(unit->healthBar->localScale(), (Vec3{1.5f, 1, 0}))
        << "a heal above full shows a longer bar";
  }
}

TEST_F(PlayerUnitTest, HeroesStartWithTenWhateverTheirKind) {
  for (int hero = 0; hero < 4; ++hero) {
    SCOPED_TRACE(hero);
    // The battle is loaded anew for each hero, so only one is in use at a time.
    LoadQuiet(1, [hero](SettingsStore& s) { s.SetInt("usehero" + std::to_string(hero), 1); });
    const PlayerController& unit =
        *gm().hero[static_cast<size_t>(hero)]->GetComponent<PlayerController>();
    ASSERT_TRUE(unit.gameObject()->activeSelf());
    EXPECT_EQ(unit.rootHealth, 10.0f);
    EXPECT_EQ(unit.anim->currentState(), "Idle");
  }
}

TEST_F(PlayerUnitTest, AtZeroHealthTheUnitDiesHidesItsBarAndFreesItsPoolPlace) {
  LoadQuiet();
  PlayerController* unit = Deploy("icon_archer1", 1, 0.5f, 0.5f);
  ASSERT_NE(unit, nullptr);
  // Set beforehand so that the later check proves the flag is cleared; otherwise it could pass on
  // a flag that was never raised.
  unit->beingAttack = true;
  unit->currentHealth = 0;
  Frames(1);
  EXPECT_EQ(unit->healthBar->localScale(), (Vec3{0, 0, 0}));
  EXPECT_EQ(unit->anim->currentState(), "archer1die");
  ASSERT_TRUE(RunUntil([&] { return !unit->gameObject()->activeSelf(); }, 120));
  EXPECT_FALSE(unit->beingAttack);
  EXPECT_EQ(gm().unitInBattle, 0);
  EXPECT_EQ(gm().totalKilled, 1);
  EXPECT_EQ(TextOf(ui().unitInBattle), "Unit: 0/8");
  EXPECT_FALSE(unit->IsInvoking(KORVANE_METHOD_NAME(PlayerController::PlayShoot)));
  // The pool hands out the very same object again, so the fallen unit's place is free for the next
  // deployment.
  EXPECT_EQ(pools().GetAcher(), unit->gameObject());
}

TEST_F(PlayerUnitTest, TheBattleIsLostWhenTheFallenReachTheArmySizeExactly) {
  // With an army of 10, for example, the count starts at 8 and the fall makes 9, which goes on;
  // starting at 9 it reaches 10 and the battle is lost.
  for (int shortOfArmy : {2, 1}) {
    SCOPED_TRACE(shortOfArmy);
    LoadQuiet();
    const int armySize = gm().armySize[0];
    gm().totalKilled = armySize - shortOfArmy;
    PlayerController* unit = Deploy("icon_sword0", 0, 0.5f, 0.5f);
    ASSERT_NE(unit, nullptr);
    // Health may jump past 0 in one blow, so a negative value has to kill as well.
    unit->currentHealth = -3;
    ASSERT_TRUE(RunUntil([&] { return !unit->gameObject()->activeSelf(); }, 120));
    const bool lost = gm().totalKilled == armySize;
    EXPECT_EQ(lost, shortOfArmy == 1);
    // A lost battle stops time, so the wait for the unit's end must come before this point.
    EXPECT_EQ(engine().time().timeScale, lost ? 0.0f : 1.0f);
    EXPECT_EQ(gm().finishGameNotice->activeSelf(), lost);
  }
}

TEST_F(PlayerUnitTest, AUnitFallingWhileTheFallenCastleBurnsDoesNotLoseTheBattleAgain) {
  LoadQuiet();
  // Below 0 the castle has already fallen. The count is then set so that this one death reaches
  // the army size, which would otherwise lose the battle.
  Castle::instance->health = -0.05f;
  gm().totalKilled = gm().armySize[0] - 1;
  PlayerController* unit = Deploy("icon_sword0", 0, 0.5f, 0.5f);
  ASSERT_NE(unit, nullptr);
  // Taken before the fall, so that a request made by a second loss would show as a difference.
  const int adverts = engine().ads().requests();
  unit->currentHealth = -3;
  ASSERT_TRUE(RunUntil([&] { return !unit->gameObject()->activeSelf(); }, 120));
  EXPECT_EQ(gm().totalKilled, gm().armySize[0]) << "the fall is still counted";
  EXPECT_EQ(engine().time().timeScale, 1.0f);
  EXPECT_EQ(engine().ads().requests(), adverts);
}

TEST_F(PlayerUnitTest, OnlyTheKnightsFallIsNotCounted) {
  struct Case {
    int hero;
    bool counted;
  };
  for (const Case c : {Case{0, false}, Case{1, true}, Case{2, true}, Case{3, true}}) {
    SCOPED_TRACE(c.hero);
    LoadQuiet(1, [&](SettingsStore& s) { s.SetInt("usehero" + std::to_string(c.hero), 1); });
    PlayerController& hero =
        *gm().hero[static_cast<size_t>(c.hero)]->GetComponent<PlayerController>();
    hero.currentHealth = 0;
    Frames(1);
    EXPECT_EQ(hero.anim->currentState(), "death1");
    ASSERT_TRUE(RunUntil([&] { return !hero.gameObject()->activeSelf(); }, 120));
    EXPECT_EQ(gm().totalKilled, c.counted ? 1 : 0);
    // A hero is not added to the count on entering, yet a counted fall takes one off, so 0 becomes
    // -1. The knight's fall changes neither number.
    EXPECT_EQ(gm().unitInBattle, c.counted ? -1 : 0);
    EXPECT_FALSE(hero.IsInvoking(KORVANE_METHOD_NAME(PlayerController::LocateEnemy)));
    EXPECT_FALSE(hero.IsInvoking(KORVANE_METHOD_NAME(PlayerController::PlayAttack)));
  }
}

TEST_F(PlayerUnitTest, SwordsmenAtOneHeightAreDrawnInTheOrderOfTheirPoolPlace) {
  LoadQuiet();
  PlayerController* first = Deploy("icon_sword0", 0, 0.4f, 0.5f);
  PlayerController* second = Deploy("icon_sword0", 0, 0.6f, 0.5f);
  ASSERT_TRUE(first && second);
  Frames(1);
  EXPECT_EQ(first->nameIndex, 0);
  EXPECT_EQ(second->nameIndex, 1);
  // Negated first, then cut toward zero: a screen height of 300.7 gives -300. A lower unit gets
  // the larger number and is drawn in front.
  const int base = static_cast<int>(-first->gameObject()->screenPosition().y);
  // Swordsmen stand 5 behind that base and one more for each pool place. With a base of -300 the
  // first gets -305, the second -306 and the second's shadow -307, so units at one height do not
  // share a number.
  EXPECT_EQ(first->spr->sortingOrder, base - 5);
  EXPECT_EQ(second->spr->sortingOrder, base - 6);
  EXPECT_EQ(second->shadowSpr->sortingOrder, base - 7);

  // An archer lower on the screen is drawn in front.
  PlayerController* archer = Deploy("icon_archer0", 0, 0.5f, 0.3f);
  ASSERT_NE(archer, nullptr);
  Frames(1);
  // Archers take the base as it is, without the swordsmen's 5 or their pool place.
  EXPECT_EQ(archer->spr->sortingOrder, static_cast<int>(-archer->gameObject()->screenPosition().y));
  EXPECT_GT(archer->spr->sortingOrder, first->spr->sortingOrder);
}

TEST_F(PlayerUnitTest, TheSamuraisPartsFollowHisDrawingTable) {
  LoadQuiet(1, [](SettingsStore& s) { s.SetInt("usehero2", 1); });
  const PlayerController& hero = *gm().hero[2]->GetComponent<PlayerController>();
  Frames(1);
  // The body lies 20 below the base and the parts are counted from the body. With a base of -300
  // it is -320, the shadow -330 and the right hand -341, behind even the shadow, while the scarf
  // at -275 is in front of them all.
  const int body = static_cast<int>(-hero.gameObject()->screenPosition().y) - 20;
  EXPECT_EQ(hero.bodySpr->sortingOrder, body);
  EXPECT_EQ(hero.handRSpr->sortingOrder, body - 21);
  EXPECT_EQ(hero.handLSpr->sortingOrder, body + 40);
  EXPECT_EQ(hero.scarf->sortingOrder, body + 45);
  EXPECT_EQ(hero.eyeD2Spr->sortingOrder, body + 22);
  EXPECT_EQ(hero.shadowSpr->sortingOrder, body - 10);
  EXPECT_EQ(hero.gameObject()->localScale(), (Vec3{-0.4f, 0.4f, 0}))
      << "drawn facing left, facing right";
}

}  // namespace
}  // namespace korvane::testing
