// Enemy combat in the battle scene: the claim on a player unit, blows and their reach, a lost
// target and the search that comes back, and the castle's fall.
#include <algorithm>
#include <vector>

#include "battle/castle.h"
#include "enemy_fixture.h"
#include "platform/ads.h"
#include "platform/animator.h"
#include "platform/camera.h"
#include "platform/layers.h"
#include "platform/physics2d.h"
#include "platform/world.h"

namespace korvane::testing {
namespace {

using E = EnemyController;

// Sets goblins, shieldmen, witches and bosses against archers that stand still and against the
// castle. An enemy searches in its first frame on the field, so the tests run a frame after Spawn
// before they expect a target; from then on the enemy holds target and attack, while the unit
// carries the claim in beingAttack. Time is counted in frames at 60 a second, so 180 frames are 3
// s. Where the moment of a blow matters, GiveDame or CheckDame is called directly instead of
// waiting for the animation.
class EnemyCombatTest : public EnemyTest {};

TEST_F(EnemyCombatTest, EachEnemyClaimsOneFreeUnitAndOneLeftOverSearchesAgainThreeSecondsLater) {
  LoadQuiet();
  // Something on the units' layer that is no unit is passed over.
  GameObject* stray = engine().world().Create("stray");
  // It has the units' layer and a collider but no PlayerController, so an enemy that took it as a
  // target would fail the checks below.
  stray->layer = kLayerArcher;
  stray->AddComponent<CircleCollider2D>();
  PlayerController& a = StillArcher({0, 0});
  PlayerController& b = StillArcher({0, 1});
  E& first = Spawn(E::kGoblin, {2, 0});
  E& second = Spawn(E::kGoblin, {2, 1});
  E& third = Spawn(E::kGoblin, {2, -1});
  // The searches run in this frame. The first two goblins take one archer each, and beingAttack
  // keeps the third off both, although they are still there.
  Frames(1);

  EXPECT_EQ(first.target, a.gameObject());
  EXPECT_EQ(first.targetName, "archer0");
  EXPECT_EQ(second.target, b.gameObject());
  EXPECT_EQ(second.targetName, "archer1");
  EXPECT_TRUE(a.beingAttack);
  EXPECT_TRUE(b.beingAttack);
  EXPECT_TRUE(first.attack && second.attack);
  EXPECT_EQ(third.target, nullptr);
  EXPECT_FALSE(third.attack);
  EXPECT_TRUE(third.targetName.empty());

  // Nothing free in reach: the third goblin marches on and looks again at its next beat.
  PlayerController& c = StillArcher({1, -1});
  const Vec3 before = At(third);
  // The search in the first frame was the last one, so the next is due 180 frames later: 179
  // frames must pass without a claim and the one after must bring it.
  Frames(179);
  EXPECT_EQ(third.target, nullptr) << "searched before its 3 s were up";
  EXPECT_LT(At(third).x, before.x);
  EXPECT_EQ(At(third).y, before.y);
  Frames(1);
  EXPECT_EQ(third.target, c.gameObject());
  EXPECT_EQ(third.targetName, "archer2");
  EXPECT_EQ(first.target, a.gameObject()) << "engaged enemies search no more";
}

TEST_F(EnemyCombatTest, AnEngagedGoblinClosesInOnItsStrikingSpotAndItsAttackStrikes) {
  LoadQuiet();
  PlayerController& unit = StillArcher({0, 0.5f});
  E& goblin = Spawn(E::kGoblin, {3, 0});
  // Stops at the first blow the attack animation deals, so health has dropped by exactly one blow,
  // from 1 to 0.95.
  ASSERT_TRUE(RunUntil([&] { return unit.currentHealth < 1; }, 600));
  EXPECT_EQ(unit.currentHealth, 1 - 0.05f);
  // The striking spot lies 0.75 to the right of the unit and on its row: from (3, 0) the goblin
  // ends at (0.75, 0.5) for a unit at (0, 0.5).
  EXPECT_EQ(At(goblin).x, 0.75f);
  EXPECT_EQ(At(goblin).y, 0.5f);
  EXPECT_EQ(goblin.anim->currentState(), "enemy0attack");
  EXPECT_LT(goblin.gameObject()->localScale().x, 0) << "faces left, towards the unit";
  EXPECT_EQ(OneShots("sword_hit_"), 1);
}

struct BlowCase {
  const char* name;
  int kind;
  float distance;  // from the unit when the blow falls
  // 0 stands for a miss.
  float damage;
};

TEST_F(EnemyCombatTest, ABlowLandsOnlyBelowOneUnitAndABossHitsHarder) {
  const BlowCase cases[] = {
      {"goblin on its spot", E::kGoblin, 0.75f, 0.05f},
      {"goblin just inside reach", E::kGoblin, 0.99f, 0.05f},
      {"goblin at exactly 1", E::kGoblin, 1.0f, 0},
      {"goblin the unit walked away from", E::kGoblin, 2.5f, 0},
      {"shieldman", E::kSheildman, 0.75f, 0.05f},
      {"boss", E::kBoss, 0.75f, 0.3f},
      {"boss out of reach", E::kBoss, 1.0f, 0},
  };
  for (const BlowCase& c : cases) {
    SCOPED_TRACE(c.name);
    LoadQuiet();
    PlayerController& unit = StillArcher({0, 0});
    E& enemy = Spawn(c.kind, {c.distance, 0});
    Frames(1);
    ASSERT_EQ(enemy.target, unit.gameObject());
    // Put back because the enemy may have moved since it was spawned. A step is 0.5 / 60, about
    // 0.008, enough to bring the case at exactly 1 inside reach and turn its miss into a hit.
    Place(enemy, {c.distance, 0});
    enemy.GiveDame();
    EXPECT_EQ(unit.currentHealth, 1 - c.damage);
    EXPECT_TRUE(enemy.attack) << "a miss keeps the chase going";
    EXPECT_FALSE(enemy.randomMove);
    // The count is 1 for a miss as well, and it starts afresh with each battle loaded.
    EXPECT_EQ(OneShots("sword_hit_"), 1) << "every blow sounds";
    Frames(1);
    // One step nearer, but never past the spot: 0.99 becomes about 0.982, while an enemy already
    // at 0.75 stays there.
    EXPECT_NEAR(At(enemy).x, std::max(0.75f, c.distance - 0.5f / 60), 1e-5f)
        << "closes in on its spot";
  }
}

struct LossCase {
  const char* name;
  bool byBlow;  // the blow finds the unit dead; otherwise the check finds it gone
};

TEST_F(EnemyCombatTest,
       ALostTargetSendsTheEnemyWanderingAndTheSearchComesBackEveryOneAndAHalfSeconds) {
  for (LossCase c :
       {LossCase{"a unit at exactly 0", true}, LossCase{"a unit that left the field", false}}) {
    SCOPED_TRACE(c.name);
    LoadQuiet();
    PlayerController& unit = StillArcher({0, 0});
    // Too far away to be claimed now; it is brought to the goblin later, when the timing of the
    // search is measured.
    PlayerController& fresh = StillArcher({-7, 3});
    E& goblin = Spawn(E::kGoblin, {0.75f, 0});
    Frames(1);
    ASSERT_EQ(goblin.target, unit.gameObject());
    Place(goblin, {0.75f, 0});
    if (c.byBlow) {
      // Health of exactly 0 already counts as dead, so the blow turns into the loss of the target.
      unit.currentHealth = 0;
      goblin.GiveDame();
      EXPECT_EQ(unit.currentHealth, 0) << "a dead unit is not struck";
    } else {
      // Here no blow is involved: CheckDame notices that the target is switched off and leads to
      // the same wandering.
      unit.gameObject()->SetActive(false);
      goblin.CheckDame();
    }
    EXPECT_FALSE(goblin.attack);
    EXPECT_TRUE(goblin.randomMove);
    EXPECT_EQ(goblin.anim->currentState(), "enemy0move");
    EXPECT_LT(goblin.gameObject()->localScale().x, 0);
    EXPECT_TRUE(unit.beingAttack) << "the claim lasts until the enemy's end";

    const Vec3 before = At(goblin);
    Frames(1);
    // 0.018 a frame is 1.08 units a second, against 0.009 a frame on the march.
    EXPECT_NEAR(At(goblin).x - before.x, -0.018f, 1e-5f) << "wanders at twice the march";
    // With the frame above this makes 180, and the flag is still set; the wandering ends in the
    // 181st.
    Frames(179);
    EXPECT_TRUE(goblin.randomMove);
    Frames(1);
    EXPECT_FALSE(goblin.randomMove) << "3 s of wandering";

    // Its first search finds nothing free; the next one comes 1.5 s after the pause, not 3 s.
    Frames(1);
    EXPECT_EQ(goblin.target, nullptr);
    // Placed right on the goblin, so that reach cannot delay the claim and the timer alone decides
    // when it comes.
    Place(fresh, {At(goblin).x, At(goblin).y});
    // The frame after the wandering, these 88 and the one below add up to 90, which is 1.5 s.
    Frames(88);
    EXPECT_EQ(goblin.target, nullptr);
    Frames(1);
    EXPECT_EQ(goblin.target, fresh.gameObject());
    EXPECT_TRUE(goblin.attack);
  }
}

TEST_F(EnemyCombatTest, AnEnemyLeavingTheFieldWhileItWandersNeitherSearchesNorClaims) {
  LoadQuiet();
  PlayerController& unit = StillArcher({0, 0});
  PlayerController& other = StillArcher({-7, 3});
  PlayerController& late = StillArcher({-7, -3});
  E& goblin = Spawn(E::kGoblin, {0.75f, 0});
  Frames(1);
  ASSERT_EQ(goblin.target, unit.gameObject());
  Place(goblin, {0.75f, 0});
  unit.gameObject()->SetActive(false);
  goblin.CheckDame();
  ASSERT_TRUE(goblin.randomMove) << "its next search is pending";
  // Switched off in the middle of its wandering, with the end of that and the next search still
  // ahead of it.
  goblin.gameObject()->SetActive(false);

  // A free unit within reach of where the goblin was switched off. The 600 frames, 10 s, outlast
  // both the 3 s of wandering and the 1.5 s to the next search, so a leftover timer would show as
  // a claim.
  Place(other, {0.5f, 0});
  Frames(600);
  EXPECT_FALSE(other.beingAttack) << "claimed from the pool";
  EXPECT_FALSE(goblin.attack);

  // Taken out again, it searches on its own cadence only: at once, then every 3 s.
  Place(other, {-7, 3});
  Place(goblin, {3, 0});
  goblin.gameObject()->SetActive(true);
  Frames(1);
  // The search made on switching on has just found nothing. A free unit is now at hand for 150
  // frames, 2.5 s, long enough for a surviving 1.5 s cadence to claim it.
  Place(late, {At(goblin).x, 0});
  Frames(150);
  EXPECT_FALSE(late.beingAttack) << "searched on a second cadence";
  // The goblin has marched on meanwhile, so the unit is brought up to it again. These 30 frames
  // complete the 180 of the regular cadence.
  Place(late, {At(goblin).x, 0});
  Frames(30);
  EXPECT_EQ(goblin.target, late.gameObject());
}

struct CastleCase {
  const char* name;
  int kind;
  const char* attackState;
};

TEST_F(EnemyCombatTest, EveryKindStandsAtTheCastleAndTakesOffAFixedBlow) {
  const CastleCase cases[] = {
      {"goblin", E::kGoblin, "enemy0attack"},
      {"shieldman", E::kSheildman, "attack1"},
      {"enemy witch", E::kEnemyWitch, "enemy2attack"},
      {"boss", E::kBoss, "attack1"},
  };
  for (const CastleCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The level has to be in the store before the battle loads, as the castle takes its full
    // health from castleHp at that level.
    LoadQuiet([](SettingsStore& s) { s.SetInt("castlelevel", 2); });
    Castle& castle = *Castle::instance;
    const float full = gm().castleHp[2];
    ASSERT_EQ(castle.health, full);
    const Vec3 gate = At(castle);
    E& enemy = Spawn(c.kind, {gate.x + 0.5f, gate.y});
    Frames(2);
    EXPECT_EQ(enemy.castle, castle.gameObject());
    EXPECT_TRUE(enemy.attack);
    // The castle ends the search for units: the repeating call is gone, so nothing draws the enemy
    // away again.
    EXPECT_FALSE(enemy.IsInvoking(KORVANE_METHOD_NAME(EnemyController::Attack)));
    EXPECT_EQ(enemy.anim->currentState(), c.attackState);

    ASSERT_TRUE(RunUntil([&] { return castle.health < full; }, 180));
    // The same 0.05 for all four kinds, even for the boss, whose blow on a unit takes 0.3.
    EXPECT_EQ(castle.health, full - 0.05f);
    EXPECT_EQ(ui().castleHealthBar->fillAmount, castle.health / full);
    const Vec3 struck = At(enemy);
    Frames(10);
    if (c.kind == E::kEnemyWitch)
      EXPECT_LT(At(enemy).x, struck.x) << "she walks on as she strikes";
    else
      EXPECT_EQ(At(enemy), struck) << "stands at the castle";
  }
}

TEST_F(EnemyCombatTest, TheCastleStandsAtZeroFallsAtTheNextBlowAndFallsOnlyOnce) {
  LoadQuiet();
  Castle& castle = *Castle::instance;
  // Exactly one blow's worth, so the first blow leaves 0 and the second goes below it. The castle
  // falls below 0, not at 0.
  castle.health = 0.05f;
  const Vec3 gate = At(castle);
  E& first = Spawn(E::kGoblin, {gate.x, gate.y});
  E& second = Spawn(E::kGoblin, {gate.x, gate.y + 0.5f});
  Frames(1);
  ASSERT_EQ(first.castle, castle.gameObject());
  ASSERT_EQ(second.castle, castle.gameObject());
  // Taken as a baseline, so that the checks count the one request made by the fall whatever came
  // before.
  const int adverts = engine().ads().requests();

  first.GiveDame();
  EXPECT_EQ(castle.health, 0);
  EXPECT_TRUE(castle.gameObject()->activeInHierarchy()) << "the castle stands at 0";
  EXPECT_FALSE(gm().finishGameNotice->activeInHierarchy());
  EXPECT_EQ(OneShots("lose_jingle"), 0);

  second.GiveDame();
  EXPECT_EQ(castle.health, -0.05f);
  EXPECT_FALSE(castle.gameObject()->activeInHierarchy());
  EXPECT_EQ(second.castle, nullptr);
  EXPECT_TRUE(gm().finishGameNotice->activeInHierarchy());
  EXPECT_EQ(ui().noticeBoard->sprite, ui().loseNotice[0]);
  EXPECT_EQ(ui().retryOrNextLevel->text, "Retry");
  EXPECT_EQ(OneShots("lose_jingle"), 1);
  EXPECT_EQ(engine().ads().requests(), adverts + 1);
  for (GameObject* effect : gm().castleDestroyEff) EXPECT_TRUE(effect->activeInHierarchy());
  EXPECT_EQ(engine().time().timeScale, 1) << "the battle freezes when the ruin has burnt out";

  // The other goblin still held the castle: its next blow lets the ruin be.
  first.GiveDame();
  EXPECT_EQ(first.castle, nullptr);
  EXPECT_EQ(castle.health, -0.05f);

  ASSERT_TRUE(RunUntil([&] { return engine().time().timeScale == 0; }, 600));
  int burntOut = 0;
  for (GameObject* effect : gm().castleDestroyEff) burntOut += !effect->activeSelf();
  // One burnt-out effect is enough to ask for, since time is frozen from then on and others may be
  // left unfinished.
  EXPECT_GE(burntOut, 1);
  const GameObject* ruin = Object("ruin");
  ASSERT_NE(ruin, nullptr);
  EXPECT_TRUE(ruin->activeInHierarchy())
      << "the ruin stands behind the notice once the battle is frozen";
  // Checked again after the late blow and the freeze: neither may play the jingle, request an
  // advert or lower the health a second time.
  EXPECT_EQ(OneShots("lose_jingle"), 1);
  EXPECT_EQ(engine().ads().requests(), adverts + 1);
  EXPECT_EQ(castle.health, -0.05f);
}

TEST_F(EnemyCombatTest, TheLastEnemyDyingWhileTheRuinBurnsDoesNotWinTheLostBattle) {
  LoadQuiet([](SettingsStore& store) { store.SetInt("coin", 7); });
  Castle& castle = *Castle::instance;
  // Health below 0 marks the battle as lost without playing the fall, and one kill is left to the
  // total, so the next death would otherwise win. The 7 coins show that no reward is paid.
  castle.health = -0.05f;
  gm().totalKill = gm().totalEnemy - 1;
  E& last = Spawn(E::kGoblin, {0, 0});
  last.DisAppear();
  EXPECT_FALSE(gm().win);
  EXPECT_EQ(engine().store().GetInt("coin"), 7);
  EXPECT_EQ(engine().store().GetInt("level"), 0);
  EXPECT_EQ(OneShots("win_jingle"), 0);
  EXPECT_EQ(gm().totalKill, gm().totalEnemy) << "the kill is still counted";
}

TEST_F(EnemyCombatTest, TheCastleIsReachedAnywhereInTheBattleBand) {
  LoadQuiet();
  const Camera& camera = engine().camera();
  const float h = static_cast<float>(camera.pixelHeight());
  const Vec3 gate = At(*Castle::instance);
  // The outer shares lie 0.3375 either side of the middle; on a screen 720 pixels high they are
  // 117 and 603.
  for (const float share : {0.1625f, 0.3f, 0.5f, 0.8f, 0.8375f}) {
    SCOPED_TRACE(share);
    const float y = camera.ScreenToWorld({0, share * h, 0}).y;
    E& enemy = Spawn(E::kGoblin, {gate.x, y});
    Frames(1);
    EXPECT_EQ(enemy.castle, Castle::instance->gameObject());
    // Cleared away so that the next enemy meets the castle alone.
    enemy.gameObject()->SetActive(false);
  }
}

// A falling figure leaves its shadow and its health bar's back plate behind hidden, whichever
// kind it is, and an archer that dies does the same.
TEST_F(EnemyCombatTest, ADyingFigureShowsNoShadowNorEmptyHealthBar) {
  LoadQuiet();
  // Walks the figure's children with a stack until a part has the name. A missing part counts as
  // not shown, which is why the enemies' parts are checked as visible before the death.
  const auto shown = [](GameObject* figure, const char* part) {
    const GameObject* found = nullptr;
    std::vector<GameObject*> stack{figure};
    while (!stack.empty() && !found) {
      GameObject* o = stack.back();
      stack.pop_back();
      if (o->name == part) found = o;
      for (GameObject* c : o->children()) stack.push_back(c);
    }
    return found && found->activeInHierarchy();
  };
  for (int kind : {EnemyController::kGoblin, EnemyController::kSheildman,
                   EnemyController::kEnemyWitch, EnemyController::kBoss}) {
    SCOPED_TRACE(kind);
    EnemyController& enemy = Spawn(kind, {3, 0});
    Frames(1);
    EXPECT_TRUE(shown(enemy.gameObject(), "shadow"));
    EXPECT_TRUE(shown(enemy.gameObject(), "healthbar_back"));
    enemy.curretnHealth = -0.01f;
    Frames(1);
    EXPECT_FALSE(shown(enemy.gameObject(), "shadow"));
    EXPECT_FALSE(shown(enemy.gameObject(), "healthbar_back"));
  }
  PlayerController& archer = StillArcher({-2, 0});
  // StillArcher switches the component off, and without its updates the archer would not notice
  // that its health has run out.
  archer.enabled = true;
  Frames(1);
  EXPECT_TRUE(shown(archer.gameObject(), "healthbar_back"));
  archer.currentHealth = 0;
  Frames(1);
  EXPECT_FALSE(shown(archer.gameObject(), "shadow"));
  EXPECT_FALSE(shown(archer.gameObject(), "healthbar_back"));
}

}  // namespace
}  // namespace korvane::testing
