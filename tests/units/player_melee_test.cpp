// Swordsmen and heroes: the approach to the striking spot, the strike on exact arrival, the
// reach of a blow, single-precision hero blows, attackers found by name, and enemy witches.
#include "player_fixture.h"

namespace korvane::testing {
namespace {

// Each test loads a quiet battle, puts one unit and motionless enemies at known places, and
// watches the unit's animation state and the enemies' health. Two ways of driving it are used:
// either frames run and the timed calls do the work, or LocateEnemy and PlayAttack are cancelled
// or time is stopped, and the test calls a step itself. Cancelling has to follow deployment,
// because a call left pending could choose another target or move the unit between two checks.
class PlayerMeleeTest : public PlayerSideTest {
 protected:
  PlayerController& Swordsman(float fx = 0.4f, float fy = 0.5f) {
    PlayerController* unit = Deploy("icon_sword0", 0, fx, fy);
    EXPECT_NE(unit, nullptr);
    return *unit;
  }
  static void Place(PlayerController& unit, Vec3 at) { unit.gameObject()->SetPosition(at); }
};

// Runs the whole chain on its own timers: choose the target, turn, walk, enter the attack state,
// land the blow. The goblin stands 3 to the right and 1 up, so the unit arrives from the left and
// its spot is 0.75 left of the goblin at the goblin's own height.
TEST_F(PlayerMeleeTest, ASwordsmanWalksToExactlyThreeQuartersBesideItsTargetAndStrikesThere) {
  LoadQuiet();
  PlayerController& unit = Swordsman();
  const Vec3 p = unit.gameObject()->position();
  EnemyController& goblin = StillGoblin(0, {p.x + 3, p.y + 1, 0});
  const Vec3 t = goblin.gameObject()->position();
  ASSERT_TRUE(RunUntil([&] { return unit.attackTarget == goblin.gameObject(); }, 100));
  EXPECT_GT(unit.gameObject()->localScale().x, 0) << "faces right";
  ASSERT_TRUE(RunUntil(
      [&] {
        // Compared without tolerance, since the strike itself depends on exact equality; a walk
        // ending a fraction short would never satisfy this.
        return unit.gameObject()->position() == Vec3{t.x - 0.75f, t.y, 0};
      },
      600));
  ASSERT_TRUE(RunUntil([&] { return unit.anim->currentState() == "sword0attack"; }, 100));
  // Health is read once the attack state has begun and before the blow lands, so the difference is
  // that of a single blow.
  const float before = goblin.curretnHealth;
  ASSERT_TRUE(RunUntil([&] { return goblin.curretnHealth < before; }, 100));
  EXPECT_FLOAT_EQ(goblin.curretnHealth, before - gm().swordDame[0]);
}

TEST_F(PlayerMeleeTest, TheStrikeNeedsExactArrivalAndALiveTarget) {
  struct Case {
    const char* name;
    float offset;
    bool targetActive;
    const char* state;
  };
  const Case cases[] = {
      {"on the spot", -0.75f, true, "sword0attack"},
      {"on the spot, right side", 0.75f, true, "sword0attack"},
      {"a hair short", -0.7501f, true, "sword0move"},
      {"on the spot of a gone target", -0.75f, false, "sword0move"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoadQuiet();
    PlayerController& unit = Swordsman();
    EnemyController& goblin = StillGoblin(0, {2, 1, 0});
    // Must come after deployment and before placing, or the unit would walk off the offset under
    // test.
    engine().time().timeScale = 0;  // no approach, no timed calls
    // 2 - 0.75 = 1.25 and 2 + 0.75 = 2.75 are exact in single precision, so equality can hold;
    // -0.7501 gives about 1.2499 and the unit goes on moving.
    Place(unit, {2 + c.offset, 1, 0});
    unit.attackTarget = goblin.gameObject();
    // The target is switched off only after it was assigned, so the unit still holds it and has to
    // notice that it is inactive.
    if (!c.targetActive) goblin.gameObject()->SetActive(false);
    unit.PlayAttack();
    EXPECT_EQ(unit.anim->currentState(), c.state);
  }
}

TEST_F(PlayerMeleeTest, ABlowReachesOnlyBelowOneAndAFallenTargetSendsTheUnitIdle) {
  LoadQuiet();
  PlayerController& unit = Swordsman();
  unit.CancelInvoke(KORVANE_METHOD_NAME(PlayerController::LocateEnemy));
  unit.CancelInvoke(KORVANE_METHOD_NAME(PlayerController::PlayAttack));
  EnemyController& goblin = StillGoblin(0, {2, 1, 0});
  unit.attackTarget = goblin.gameObject();
  // From x 1 to x 2 the distance is exactly 1, and the limit itself is out of reach; at 1.0001 the
  // distance is about 0.9999 and the blow lands.
  Place(unit, {1, 1, 0});
  unit.GiveDame();
  EXPECT_EQ(goblin.curretnHealth, 1.0f) << "exactly 1 away misses";
  Place(unit, {1.0001f, 1, 0});
  unit.GiveDame();
  EXPECT_FLOAT_EQ(goblin.curretnHealth, 1 - gm().swordDame[0]);
  Place(unit, {2, 1, 0});
  unit.GiveDame();
  EXPECT_GT(unit.gameObject()->localScale().x, 0) << "equal x faces right";
  // A target already at 0 loses nothing more, even within reach; the blow only returns the unit to
  // idle.
  goblin.curretnHealth = 0;
  unit.GiveDame();
  EXPECT_EQ(goblin.curretnHealth, 0.0f);
  EXPECT_EQ(unit.anim->currentState(), "sword0idle");
}

TEST_F(PlayerMeleeTest, AHeroNeedsSixBlowsForHealthOne) {
  // The hero is brought in by a setting read while the battle loads, not by Deploy, so it has to
  // be set in this callback.
  LoadQuiet(1, [](SettingsStore& s) { s.SetInt("usehero1", 1); });
  PlayerController& hero = *gm().hero[1]->GetComponent<PlayerController>();
  hero.CancelInvoke(KORVANE_METHOD_NAME(PlayerController::LocateEnemy));
  hero.CancelInvoke(KORVANE_METHOD_NAME(PlayerController::PlayAttack));
  EnemyController& goblin = StillGoblin(0, {2, 1, 0});
  hero.attackTarget = goblin.gameObject();
  // 0.75 from the goblin, well inside the reach, so all six blows count.
  Place(hero, {1.25f, 1, 0});
  for (int blow = 1; blow <= 5; ++blow) hero.GiveDame();
  EXPECT_GT(goblin.curretnHealth, 0.0f) << "five times 0.2 in single precision leaves a little";
  EXPECT_LT(goblin.curretnHealth, 1e-6f);
  hero.GiveDame();
  EXPECT_LT(goblin.curretnHealth, 0.0f);
  EXPECT_EQ(hero.gameObject()->localScale(), (Vec3{-0.3f, 0.3f, 0}))
      << "a hero faces right with -0.3";
}

TEST_F(PlayerMeleeTest, AnEngagedUnitTakesTheLastAttackerByNameAndKeepsItsTargetOtherwise) {
  LoadQuiet();
  PlayerController& unit = Swordsman();
  unit.CancelInvoke(KORVANE_METHOD_NAME(PlayerController::LocateEnemy));
  EnemyController& early = StillGoblin(0, {5, 1, 0});
  // Both this enemy and the first goblin name the unit as their target; the later match overwrites
  // the earlier one. The third enemy names another unit and must be passed over.
  EnemyController& late = StillEnemy(pools().pooledSheildman[0], {6, 1, 0});
  EnemyController& other = StillGoblin(1, {1, 1, 0});
  early.targetName = late.targetName = unit.gameObject()->name;
  other.targetName = "sword9";
  unit.beingAttack = true;
  unit.LocateEnemy();
  EXPECT_EQ(unit.attackTarget, late.gameObject());

  // With one attacker gone and the other renamed nobody matches, and the old target stays although
  // it is now inactive.
  late.gameObject()->SetActive(false);
  early.targetName = "sword9";
  unit.LocateEnemy();
  EXPECT_EQ(unit.attackTarget, late.gameObject()) << "no match keeps the target";
}

TEST_F(PlayerMeleeTest, AnEnemyWitchFoundIsStoppedTwoSecondsLaterIfStillTheTarget) {
  for (bool switches : {false, true}) {
    SCOPED_TRACE(switches ? "switched to a goblin" : "kept");
    LoadQuiet();
    PlayerController& unit = Swordsman();
    unit.CancelInvoke(KORVANE_METHOD_NAME(PlayerController::LocateEnemy));
    const Vec3 p = unit.gameObject()->position();
    EnemyController& witch = StillEnemy(pools().pooledEnemyWitch[0], {p.x + 2, p.y, 0});
    unit.LocateEnemy();
    ASSERT_EQ(unit.attackTarget, witch.gameObject());
    // Two seconds are 120 frames at 60 a second.
    Frames(120);  // the call made between frames is due in the 121st
    EXPECT_FALSE(witch.witchIsAttack);
    // The switch falls between the search and the delayed call, which must then leave the witch's
    // flag alone.
    if (switches) unit.attackTarget = StillGoblin(0, {p.x + 3, p.y, 0}).gameObject();
    Frames(1);
    EXPECT_EQ(witch.witchIsAttack, !switches);
  }
}

}  // namespace
}  // namespace korvane::testing
