// Archers: the search and range, the aim handed to the arrow, the flight and its completion.
#include <cmath>

#include "battle/mediate.h"
#include "platform/tweens.h"
#include "player_fixture.h"
#include "units/arrow.h"

namespace korvane::testing {
namespace {

// Fires arrows by hand: a test gives the archer a shootTarget, calls Shoot and follows the arrow
// frame by frame. The aim reaches the arrow through Mediate::angles, which is static and keeps its
// value from one shot to the next. The archer remembers just the latest arrow, and the end of a
// flight acts on that one. Arrows cover 10 units a second, so at 60 frames a second a distance of
// 5 takes 30 frames.
class PlayerArcherTest : public PlayerSideTest {
 protected:
  // A level-0 archer deployed at the middle of the field, stopped in its cycle.
  PlayerController& StillArcher() {
    // Loads the battle itself, so a test that calls this once per case starts each case on a clean
    // field. With PlayShoot cancelled, shots come from the test alone.
    LoadQuiet();
    PlayerController* archer = Deploy("icon_archer0", 0, 0.5f, 0.5f);
    EXPECT_NE(archer, nullptr);
    archer->CancelInvoke(KORVANE_METHOD_NAME(PlayerController::PlayShoot));
    return *archer;
  }
};

TEST_F(PlayerArcherTest, TheAimFollowsTheTargetsQuarterAndLevelOrPlumbShotsInheritIt) {
  struct Case {
    const char* name;
    float dx, dy;
    float sign;  // of the previous shot's angle kept when 0
  };
  // The sloped offsets form 3-4-5 triangles, so the angle is asin(4 / 5), about 53.13 degrees. The
  // sign is that of dx times dy: above left gives -53.13, and the mirrored arrow then points up
  // and to the left.
  const Case cases[] = {
      {"above right", 3, 4, 1},  {"below right", 3, -4, -1}, {"above left", -3, 4, -1},
      {"below left", -3, -4, 1}, {"level", 3, 0, 0},         {"plumb", 0, 4, 0},
  };
  PlayerController& archer = StillArcher();
  const Vec3 p = archer.gameObject()->position();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Set anew for each case, so that a level or plumb shot can be seen to leave the previous
    // angle alone.
    Mediate::angles = 12.5f;
    archer.shootTarget = Marker({p.x + c.dx, p.y + c.dy, 0});
    archer.Shoot();
    ASSERT_NE(archer.arrow, nullptr);
    if (c.sign == 0) {
      EXPECT_EQ(Mediate::angles, 12.5f);
    } else {
      EXPECT_NEAR(archer.angleDegre, std::asin(0.8) * 180 / 3.1415927, 1e-3);
      EXPECT_EQ(Mediate::angles, c.sign * archer.angleDegre);
    }
    const Arrow& arrow = *archer.arrow->GetComponent<Arrow>();
    EXPECT_EQ(arrow.angle, Mediate::angles);
    EXPECT_EQ(arrow.parent, archer.gameObject());
    // A plumb shot has dx of 0 and counts as flying left, so it is mirrored too.
    EXPECT_EQ(archer.arrow->localScale().x, c.dx > 0 ? 0.3f : -0.3f)
        << "an arrow flying left is mirrored";
    Frames(1);
    EXPECT_EQ(archer.arrow->rotation(), Mediate::angles);
    archer.arrow->SetActive(false);
  }
}

TEST_F(PlayerArcherTest, AnArrowFliesAtTenUnitsASecondAndIsPutAwayAtTheEnd) {
  PlayerController& archer = StillArcher();
  const Vec3 p = archer.gameObject()->position();
  archer.shootTarget = Marker({p.x + 3, p.y + 4, 0});
  archer.Shoot();
  GameObject* arrow = archer.arrow;
  Frames(29);
  EXPECT_TRUE(engine().tweens().IsMoving(arrow));
  EXPECT_TRUE(arrow->activeSelf());
  Frames(1);
  EXPECT_FALSE(arrow->activeSelf()) << "0.5 s for 5 units";
  EXPECT_EQ(arrow->position(), (Vec3{p.x + 3, p.y + 4, 0}));
}

TEST_F(PlayerArcherTest, TheFirstFlightsEndPutsAwayTheArrowFiredLast) {
  PlayerController& archer = StillArcher();
  const Vec3 p = archer.gameObject()->position();
  archer.shootTarget = Marker({p.x + 5, p.y, 0});
  archer.Shoot();
  GameObject* first = archer.arrow;
  Frames(10);
  archer.shootTarget = Marker({p.x + 8, p.y, 0});
  archer.Shoot();
  GameObject* second = archer.arrow;
  ASSERT_NE(first, second);
  // Frame 30 ends the first flight of 5 units. The second arrow needs 48 frames for its 8 units
  // and has flown 20, yet it is the one the archer remembers, so it is switched off.
  Frames(20);
  EXPECT_FALSE(second->activeSelf()) << "put away in mid-flight";
  EXPECT_TRUE(first->activeSelf()) << "the arrow that landed stays where it fell";
}

// The archer's object is kept while it is off, so that the arrow it fired is still put away and
// its pool place freed; a stray arrow left at its end point would hit whatever walks into it.
TEST_F(PlayerArcherTest, AnArrowWhoseArcherFallsInFlightIsPutAwayAtTheEnd) {
  PlayerController& archer = StillArcher();
  const Vec3 p = archer.gameObject()->position();
  archer.shootTarget = Marker({p.x + 5, p.y, 0});
  archer.Shoot();
  GameObject* arrow = archer.arrow;
  Frames(10);
  archer.gameObject()->SetActive(false);
  EXPECT_TRUE(arrow->activeSelf()) << "still in flight";
  Frames(20);
  EXPECT_FALSE(arrow->activeSelf());
  // The pool hands out the same arrow again, which shows that its place is free.
  EXPECT_EQ(pools().GetArrow(), arrow) << "free for the next shot";
}

TEST_F(PlayerArcherTest, WithEveryArrowInFlightAReleaseFiresNothing) {
  PlayerController& archer = StillArcher();
  const Vec3 p = archer.gameObject()->position();
  for (GameObject* a : pools().pooledArrow) a->SetActive(true);
  archer.shootTarget = Marker({p.x + 5, p.y, 0});
  archer.Shoot();
  EXPECT_EQ(archer.arrow, nullptr);
  // Longer than the 30 frames a flight of 5 units would take, so a completion wrongly scheduled
  // would have run by now. The direct call below then checks that ShootComplete copes with having
  // no arrow.
  Frames(40);
  archer.ShootComplete();
}

TEST_F(PlayerArcherTest, AnArrowHitsTheFirstEnemyOnItsWayWhateverItsHealth) {
  PlayerController& archer = StillArcher();
  const Vec3 p = archer.gameObject()->position();
  EnemyController& inTheWay = StillGoblin(0, {p.x + 2, p.y - 0.3f, 0});
  EnemyController& target = StillGoblin(1, {p.x + 6, p.y - 0.3f, 0});
  // Already below 0, but its component is disabled, so it stays on the field and still stops the
  // arrow.
  inTheWay.curretnHealth = -0.5f;
  archer.shootTarget = target.gameObject();
  archer.Shoot();
  GameObject* arrow = archer.arrow;
  ASSERT_TRUE(RunUntil([&] { return !arrow->activeSelf(); }, 60));
  EXPECT_FLOAT_EQ(inTheWay.curretnHealth, -0.5f - gm().archerDame[0]);
  EXPECT_EQ(target.curretnHealth, 1.0f);
}

TEST_F(PlayerArcherTest, ATargetInRangeIsShotAndOneBeyondIsApproached) {
  struct Case {
    const char* name;
    float dx;
    const char* state;
    bool steps;
  };
  // The offsets bracket two limits: shooting range ends somewhere between 3 and 10, and the search
  // between 10 and 21. Past the second limit the archer stays idle and does not step.
  const Case cases[] = {
      {"in range", 3, "archer0shoot", false},
      {"beyond range", 10, "archer0move", true},
      {"beyond the search", 21, "archer0idle", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlayerController& archer = StillArcher();
    const Vec3 p = archer.gameObject()->position();
    StillGoblin(0, {p.x + c.dx, p.y + 0.5f, 0});
    // Called directly, as its timer was cancelled; one call makes one choice between shooting,
    // stepping nearer and idling.
    archer.PlayShoot();
    EXPECT_EQ(archer.anim->currentState(), c.state);
    EXPECT_EQ(engine().tweens().IsMoving(archer.gameObject()), c.steps);
  }
}

}  // namespace
}  // namespace korvane::testing
