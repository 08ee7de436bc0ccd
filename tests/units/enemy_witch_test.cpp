// The enemy witch in the battle scene: whom she heals, her creep once casting, her spell and
// the one spell effect all witches share.
#include "enemy_fixture.h"
#include "platform/animator.h"
#include "platform/particles.h"

namespace korvane::testing {
namespace {

using E = EnemyController;

// Each test sets the allies' health by hand and steps frames, then reads the witch's choice from
// rescureTarget, her casting from rescure and her spell from the ally's health.
class EnemyWitchTest : public EnemyTest {
 protected:
  // Looked up at each call, so a test that loads the battle more than once holds no reference from
  // an earlier load.
  GameObject& Effect() { return *gm().witchEffEnemy->gameObject(); }
};

struct ChoiceCase {
  const char* name;
  float goblin0, goblin1, sheildman;  // health of each ally; 1 is full
  int chosen;                         // 0, 1 goblins, 2 the shieldman, -1 nobody
};

TEST_F(EnemyWitchTest, SheHealsTheLastWoundedGoblinAndAShieldmanOnlyWhenNoGoblinIsWounded) {
  const ChoiceCase cases[] = {
      {"goblin and shieldman wounded", 0.5f, 1, 0.5f, 0},
      {"two goblins wounded", 0.5f, 0.9f, 0.5f, 1},
      {"only the shieldman wounded", 1, 1, 0.5f, 2},
      {"nobody wounded", 1, 1, 1, -1},
  };
  for (const ChoiceCase& c : cases) {
    SCOPED_TRACE(c.name);
    LoadQuiet();
    E* allies[] = {&Spawn(E::kGoblin, {3, 1}), &Spawn(E::kGoblin, {3, -1}),
                   &Spawn(E::kSheildman, {3, 0})};
    allies[0]->curretnHealth = c.goblin0;
    allies[1]->curretnHealth = c.goblin1;
    allies[2]->curretnHealth = c.sheildman;
    // She is spawned after the healths are set, and one frame is enough for her first search, so
    // the choice rests on exactly these values. In the second row the goblin at 0.9 wins over the
    // one at 0.5: order decides, not need.
    E& witch = Spawn(E::kEnemyWitch, {5, 0});
    Frames(1);
    EXPECT_EQ(witch.rescureTarget, c.chosen < 0 ? nullptr : allies[c.chosen]->gameObject());
    EXPECT_EQ(witch.target, nullptr) << "she never engages player units";
  }
}

TEST_F(EnemyWitchTest, AHeldGoblinStaysHerTargetThoughHealedAndAShieldmanIsWoundedLater) {
  LoadQuiet();
  E& goblin = Spawn(E::kGoblin, {3, 1});
  E& sheildman = Spawn(E::kSheildman, {3, 0});
  goblin.curretnHealth = 0.5f;
  E& witch = Spawn(E::kEnemyWitch, {5, 0});
  Frames(1);
  ASSERT_EQ(witch.rescureTarget, goblin.gameObject());
  // The two swap roles: a fresh choice would now take the shieldman, as in the third row above, so
  // only holding on to the goblin explains the result.
  goblin.curretnHealth = 1;
  sheildman.curretnHealth = 0.5f;
  Frames(180);
  EXPECT_EQ(witch.rescureTarget, goblin.gameObject());
  witch.Rescure1();
  EXPECT_EQ(goblin.curretnHealth, 1) << "a spell on a healed ally does nothing";
  EXPECT_FALSE(Effect().activeSelf());
}

TEST_F(EnemyWitchTest, SheWalksUntilTwoSecondsAfterHerFirstFindThenCreepsForTheRestOfHerLife) {
  LoadQuiet();
  E& witch = Spawn(E::kEnemyWitch, {5, 0});
  Frames(1);
  float x = At(witch).x;
  Frames(1);
  EXPECT_NEAR(At(witch).x - x, -0.009f, 1e-6f) << "nobody wounded: full speed";

  E& goblin = Spawn(E::kGoblin, {3, 1});
  goblin.curretnHealth = 0.5f;
  ASSERT_TRUE(RunUntil([&] { return witch.rescureTarget != nullptr; }, 181));
  int frames = 0;
  // Counts the frames from the find to the casting flag; the bound of 200 ends the loop if the
  // flag never comes. At 60 frames a second, 120 frames are the 2 s.
  while (!witch.rescure && frames < 200) {
    Frames(1);
    ++frames;
  }
  EXPECT_EQ(frames, 120) << "casting starts 2 s after the find";
  x = At(witch).x;
  Frames(1);
  EXPECT_NEAR(At(witch).x - x, -0.00035f, 1e-6f);

  // The ally leaves the field: she drops it and keeps creeping.
  goblin.gameObject()->SetActive(false);
  Frames(1);
  EXPECT_EQ(witch.rescureTarget, nullptr);
  // Losing the ally clears the target but not this flag, and the flag sets her pace: 0.00035 a
  // frame instead of 0.009.
  EXPECT_TRUE(witch.rescure);
  x = At(witch).x;
  Frames(1);
  EXPECT_NEAR(At(witch).x - x, -0.00035f, 1e-6f);

  // Held by a swordsman she stands still.
  witch.witchIsAttack = true;
  x = At(witch).x;
  Frames(1);
  EXPECT_EQ(At(witch).x, x);

  // Back from the pool she still casts, from her first step.
  witch.gameObject()->SetActive(false);
  E& again = Spawn(E::kEnemyWitch, {5, 0});
  // The pool must hand back the same object, or the creep below would say nothing about state kept
  // from her earlier life.
  ASSERT_EQ(&again, &witch);
  x = At(again).x;
  Frames(1);
  EXPECT_NEAR(At(again).x - x, -0.00035f, 1e-6f);
}

struct HealCase {
  const char* name;
  float health;
};

TEST_F(EnemyWitchTest, HerSpellAddsAShareOfTheHealthTheAllyHasSoADyingAllySinksFurther) {
  for (HealCase c : {HealCase{"wounded", 0.5f}, HealCase{"dying below 0", -0.2f}}) {
    SCOPED_TRACE(c.name);
    LoadQuiet();
    E& goblin = Spawn(E::kGoblin, {3, 1});
    goblin.curretnHealth = c.health;
    E& witch = Spawn(E::kEnemyWitch, {5, 0});
    Frames(1);
    ASSERT_EQ(witch.rescureTarget, goblin.gameObject());
    // With a share of 0 the health check below would pass without any heal. With a share of 0.5,
    // for example, 0.5 becomes 0.75 and -0.2 becomes -0.3.
    ASSERT_GT(witch.rescurePercent, 0);
    Place(witch, {4, 0.5f});
    witch.Rescure1();
    EXPECT_EQ(goblin.curretnHealth, c.health + c.health * witch.rescurePercent);
    EXPECT_EQ(OneShots("enemy_witch_spell"), 1);
    EXPECT_TRUE(Effect().activeInHierarchy());
    EXPECT_EQ(Effect().parent(), goblin.gameObject());
    EXPECT_EQ(Effect().position(), (Vec3{4, 0.5f, 0})) << "starts where she stands";
  }
}

TEST_F(EnemyWitchTest, HerSpellAnimationHealsTheAllyAndTheEffectGoesHomeWhenTheAllyLeaves) {
  LoadQuiet();
  E& goblin = Spawn(E::kGoblin, {3, 1});
  goblin.curretnHealth = 0.5f;
  E& witch = Spawn(E::kEnemyWitch, {5, 0});
  // Nothing calls Rescure1 here, so the heal has to come from the running frames. The wait ends on
  // the first change, so one spell's share is compared.
  ASSERT_TRUE(RunUntil([&] { return goblin.curretnHealth != 0.5f; }, 120));
  EXPECT_EQ(witch.anim->currentState(), "enemy2spell");
  EXPECT_EQ(goblin.curretnHealth, 0.5f + 0.5f * witch.rescurePercent);
  EXPECT_LT(witch.gameObject()->localScale().x, 0) << "faces the ally on her left";
  ASSERT_EQ(Effect().parent(), goblin.gameObject());

  goblin.gameObject()->SetActive(false);
  Frames(1);
  // Reads activeSelf because activeInHierarchy would be false under the inactive goblin even if
  // the effect itself had been left on.
  EXPECT_FALSE(Effect().activeSelf());
  EXPECT_EQ(Effect().parent(), gm().gameObject());
}

}  // namespace
}  // namespace korvane::testing
