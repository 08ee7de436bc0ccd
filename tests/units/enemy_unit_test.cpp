// Enemies on the field: march, pause, health bar, death and the kill, reuse from the pool.
#include "../fixtures/battle/battle_fixture.h"
#include "battle/object_pooling.h"
#include "platform/animator.h"
#include "platform/sprite_renderer.h"
#include "units/player_controller.h"

namespace korvane::testing {
namespace {

// Follows one enemy at a time through its life: released by the wave or the pool, marching by a
// fixed step per frame, dying, being counted and coming back from the pool. The tests write
// health, target or wandering straight into the enemy and run frames until it has reacted, so the
// scene must be loaded and the countdown over before they touch a released goblin. An enemy
// returns to the pool by being switched off, and that is what the tests wait for as the end of a
// death.
class EnemyUnitTest : public BattleTest {
 protected:
  // Level 1's only goblin, just released at the right edge.
  EnemyController& FirstGoblin() {
    Load(1);
    // The wave comes out when the countdown ends; the extra frame lets the release happen.
    Frames(kCountdownFrames + 1);
    EXPECT_EQ(ActiveEnemies().size(), 1u);
    return *ActiveEnemies().front();
  }
};

TEST_F(EnemyUnitTest, MarchesLeftByAFixedStepPerFrameAndStandsStillWhileTimeIsStopped) {
  EnemyController& goblin = FirstGoblin();
  GameObject& obj = *goblin.gameObject();
  const Vec3 start = obj.position();
  Frames(100);
  // The step is 0.009 per frame, so 100 frames make 0.9. The tolerance absorbs the rounding of the
  // repeated additions.
  EXPECT_NEAR(obj.position().x, start.x - 100 * 0.009f, 1e-4f);
  EXPECT_EQ(obj.position().y, start.y);
  EXPECT_LT(obj.localScale().x, 0) << "a goblin faces left with a negative scale";

  engine().time().timeScale = 0;
  const Vec3 frozen = obj.position();
  Frames(30);
  EXPECT_EQ(obj.position(), frozen);
  // Drawing order still follows the unit while time is stopped.
  obj.SetPosition({frozen.x, frozen.y - 1, 0});
  Frames(1);
  // The order is the negated screen height cut to a whole number: 300.6 gives -300. A unit lower
  // on the screen gets a higher number and is drawn in front, with its shadow one step behind it.
  const int base = static_cast<int>(-obj.screenPosition().y);
  EXPECT_EQ(goblin.spr->sortingOrder, base);
  EXPECT_EQ(goblin.shadowSpr->sortingOrder, base - 1);
}

TEST_F(EnemyUnitTest, AtExactlyZeroHealthItLivesOnWithItsBarHidden) {
  EnemyController& goblin = FirstGoblin();
  goblin.curretnHealth = 0;
  const float x = goblin.gameObject()->position().x;
  Frames(120);
  EXPECT_FALSE(goblin.isDie);
  EXPECT_TRUE(goblin.gameObject()->activeSelf());
  // Hidden by a scale of 0 and not by being switched off, so it comes back as soon as there is
  // health again.
  EXPECT_EQ(goblin.healthBar->localScale(), (Vec3{0, 0, 0}));
  EXPECT_LT(goblin.gameObject()->position().x, x);

  goblin.curretnHealth = 0.5f;
  Frames(1);
  // The width follows the health, here 0.5, while the height is a fixed 1.5.
  EXPECT_EQ(goblin.healthBar->localScale(), (Vec3{0.5f, 1.5f, 0}));
}

TEST_F(EnemyUnitTest, BelowZeroItPlaysItsDeathThroughOnceAndIsCountedOnce) {
  EnemyController& goblin = FirstGoblin();
  goblin.curretnHealth = -0.01f;
  Frames(1);
  EXPECT_TRUE(goblin.isDie);
  EXPECT_EQ(goblin.anim->currentState(), "enemy0die");
  const float x = goblin.gameObject()->position().x;
  Frames(20);
  EXPECT_EQ(goblin.gameObject()->position().x, x) << "a dying unit does not move";
  // Still in the death state after 20 frames, though the health has been below zero in each of
  // them.
  EXPECT_EQ(goblin.anim->currentState(), "enemy0die");
  EXPECT_TRUE(RunUntil([&] { return !goblin.gameObject()->activeSelf(); }, 120));
  // Both counters rise by one, the battle's and the wave's, although the dying lasted many frames.
  EXPECT_EQ(gm().totalKill, 1);
  EXPECT_EQ(gm().killPerWave, 1);
  EXPECT_FALSE(goblin.isDie) << "cleared when it left the field";
}

TEST_F(EnemyUnitTest, ADeathFreesThePlayerUnitItHeld) {
  EnemyController& goblin = FirstGoblin();
  Frames(1);  // its first search, which finds nobody, is behind it
  GameObject* unit = ObjectPooling::instance->pooledAcher[0];
  auto* player = unit->GetComponent<PlayerController>();
  ASSERT_NE(player, nullptr);
  // The claim has two sides, the flag on the unit and the target on the goblin. Both are set by
  // hand here, after the search that might have changed them.
  player->beingAttack = true;
  goblin.target = unit;
  goblin.curretnHealth = -1;
  ASSERT_TRUE(RunUntil([&] { return !goblin.gameObject()->activeSelf(); }, 120));
  EXPECT_FALSE(player->beingAttack);
}

TEST_F(EnemyUnitTest, AReusedUnitStartsAfreshButKeepsItsWandering) {
  Load(0);
  Frames(kCountdownFrames + 1);
  ObjectPooling& pools = *ObjectPooling::instance;
  EnemyController& goblin = *pools.pooledGoblin[0]->GetComponent<EnemyController>();
  ASSERT_TRUE(goblin.gameObject()->activeSelf());
  // Leaves traces of a former life, to see which of them the reuse wipes out.
  goblin.randomMove = true;
  goblin.targetName = "sword3";
  goblin.curretnHealth = -1;
  ASSERT_TRUE(RunUntil([&] { return !goblin.gameObject()->activeSelf(); }, 120));
  EXPECT_EQ(goblin.targetName, "");

  // The pool hands out the same goblin again, so the reference from before still reads the reused
  // unit.
  pools.GetGoblin({0, 0, 0});
  EXPECT_EQ(goblin.curretnHealth, 1.0f);
  EXPECT_EQ(goblin.rootHealth, 1.0f);
  EXPECT_EQ(goblin.anim->currentState(), "enemy0move");
  // Wandering survives the reuse, so the goblin sets off at 0.018 per frame, twice the march of
  // 0.009.
  EXPECT_TRUE(goblin.randomMove);
  const Vec3 before = goblin.gameObject()->position();
  Frames(1);
  EXPECT_NEAR(goblin.gameObject()->position().x, before.x - 0.018f, 1e-5f)
      << "wandering goes twice as fast";
}

struct WanderCase {
  const char* name;
  // 1 drifts down and 0 drifts up.
  int randomDir;
  float screenY;  // fraction of the screen height the unit starts at
  float dy;       // expected vertical change over one frame
};

TEST_F(EnemyUnitTest, WanderingDriftsBetweenTheBandsEdges) {
  const WanderCase cases[] = {
      {"down in the middle", 1, 0.5f, -0.0018f},
      {"up in the middle", 0, 0.5f, 0.0018f},
      {"up under the top edge cancels", 0, 0.8375f, 0.0f},
      {"down over the bottom edge cancels", 1, 0.1625f, 0.0f},
  };
  EnemyController& goblin = FirstGoblin();
  const Camera& camera = engine().camera();
  for (const WanderCase& c : cases) {
    SCOPED_TRACE(c.name);
    // One goblin serves all the cases, so its state is set again before each of them.
    goblin.randomMove = true;
    goblin.attack = false;
    goblin.randomDir = c.randomDir;
    const float y = camera.ScreenToWorld({0, c.screenY * camera.pixelHeight(), 0}).y;
    goblin.gameObject()->SetPosition({5, y, 0});
    Frames(1);
    EXPECT_NEAR(goblin.gameObject()->position().x, 5 - 0.018f, 1e-5f);
    EXPECT_NEAR(goblin.gameObject()->position().y, y + c.dy, 1e-5f);
  }
}

TEST_F(EnemyUnitTest, ShieldmanIsPutBackInItsRestPoseAndSortsItsParts) {
  Load(0);
  Frames(kCountdownFrames + 1);
  EnemyController& skel =
      *ObjectPooling::instance->GetSheildmain({3, 0, 0})->GetComponent<EnemyController>();
  // One part is turned and another moved out of place; a single frame must bring both back.
  skel.sword->SetRotation(40);
  skel.legL->SetLocalPosition({1, 1, 0});
  Frames(1);
  EXPECT_EQ(skel.legL->localPosition(), (Vec3{0.151f, -0.123f, 0}));
  EXPECT_EQ(skel.sword->rotation(), 0);
  EXPECT_GT(skel.gameObject()->localScale().x, 0)
      << "drawn mirrored: faces left with a positive scale";
  // The body lies 25 below the usual order and the parts count from it. At screen height 300 the
  // body gets -325, the shield -318, the right hand -330 and the shadow -335, so the shadow is
  // drawn behind them and the shield in front.
  const int body = static_cast<int>(-skel.gameObject()->screenPosition().y) - 25;
  EXPECT_EQ(skel.bodySpr->sortingOrder, body);
  EXPECT_EQ(skel.sheildSpr->sortingOrder, body + 7);
  EXPECT_EQ(skel.handRSpr->sortingOrder, body - 5);
  EXPECT_EQ(skel.shadowSpr->sortingOrder, body - 10);
}

}  // namespace
}  // namespace korvane::testing
