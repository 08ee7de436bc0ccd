// The random approach step: its direction by where the target lies, the band's lower edge,
// the two moves in a row, and the state when a step ends.
#include <cmath>

#include "platform/random.h"
#include "platform/tweens.h"
#include "player_fixture.h"

namespace korvane::testing {
namespace {

// These tests call RandomMove directly on a unit with a marker as its target, then follow the
// tween to its end. The landing point is predicted by copying the engine's random generator just
// before the call and drawing from the copy in the same order as the unit does. The prediction
// therefore holds only while the number, order and ranges of the draws stay the same, and while
// the unit's own timed calls are stopped so that they neither draw nor move it.
class PlayerRandomMoveTest : public PlayerSideTest {
 protected:
  // A height whose distance to the band's lower edge is exactly `above` in single precision.
  float AboveBottom(float above) {
    const float bottom = World(0, 0.1625f).y;
    float y = bottom + above;
    // The sum can be rounded, so y is nudged one representable number at a time, down when too far
    // and up when too near, until the measured distance is exact. Without this the case at 2 could
    // fall on either side of the limit; the check below reports a search that failed after 16
    // steps.
    for (int ulp = 0; ulp < 16 && Distance({0, y, 0}, {0, bottom, 0}) != above; ++ulp)
      y = std::nextafter(y, Distance({0, y, 0}, {0, bottom, 0}) > above ? bottom : y + 1);
    EXPECT_EQ(Distance({0, y, 0}, {0, bottom, 0}), above);
    return y;
  }
};

TEST_F(PlayerRandomMoveTest, TheStepFollowsTheTableOfDirections) {
  struct Case {
    const char* name;
    float dx, dy;       // target from the unit
    float aboveBottom;  // the unit's height above the band's lower edge
    char xDraw;         // 'r' in [0, 2] added, '-' r subtracted
    char yDraw;         // 'r' added, '-' r subtracted, 's' in [-2, 2] added
    bool twoMoves;
    bool right;
  };
  // The first two rows enclose the limit: at 1.99 above the edge the vertical step can only go up,
  // by 0 to 2, while at exactly 2 it may go either way, by -2 to 2. A level target counts as
  // below, so the unit steps down.
  const Case cases[] = {
      {"right and above near the bottom", 5, 1, 1.99f, 'r', 'r', true, true},
      {"right and above, 2 from the bottom", 5, 1, 2, 'r', 's', true, true},
      {"right and level", 5, 0, 3, 'r', '-', false, true},
      {"right and below", 5, -1, 3, 'r', '-', false, true},
      {"left and level", -5, 0, 3, '-', '-', false, false},
      {"left and above", -5, 1, 3, '-', 'r', false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoadQuiet();
    PlayerController& archer = *Deploy("icon_archer0", 0, 0.5f, 0.5f);
    archer.CancelInvoke(KORVANE_METHOD_NAME(PlayerController::PlayShoot));
    GameObject& self = *archer.gameObject();
    const Vec3 p{1, AboveBottom(c.aboveBottom), 0};
    self.SetPosition(p);
    archer.shootTarget = Marker({p.x + c.dx, p.y + c.dy, 0});

    // A copy, so looking ahead does not use up the numbers the unit is about to draw.
    Random draws = engine().random();
    const auto next = [&draws](char kind) {
      return kind == 's' ? draws.Range(-2.0f, 2.0f) : draws.Range(0.0f, 2.0f);
    };
    // The replaced move has still drawn its two numbers, so they are skipped here; the third and
    // fourth decide where the unit lands.
    if (c.twoMoves) {  // the first move is replaced by the second
      next('r');
      next('s');
    }
    // Horizontal is drawn before vertical, in separate statements, because the order of evaluation
    // inside one expression might not be fixed.
    const float dx = next('r');
    const float dy = next(c.yDraw);
    // From x 1, a draw of 0.5 leads to 1.5 when added and to 0.5 when subtracted.
    const Vec3 expected{c.xDraw == '-' ? p.x - dx : p.x + dx, c.yDraw == '-' ? p.y - dy : p.y + dy,
                        0};

    archer.RandomMove();
    EXPECT_EQ(archer.anim->currentState(), "archer0move");
    EXPECT_EQ(self.localScale().x > 0, c.right);
    // The step lasts 120 frames: still moving after 119, and on the next one both the final place
    // and the idle state are there.
    Frames(119);
    EXPECT_TRUE(engine().tweens().IsMoving(&self));
    Frames(1);
    EXPECT_EQ(self.position(), expected);
    EXPECT_EQ(archer.anim->currentState(), "archer0idle") << "RunDone";
  }
}

TEST_F(PlayerRandomMoveTest, ATargetAtTheSameXGivesNoStep) {
  LoadQuiet();
  PlayerController& archer = *Deploy("icon_archer1", 1, 0.5f, 0.5f);
  archer.CancelInvoke(KORVANE_METHOD_NAME(PlayerController::PlayShoot));
  GameObject& self = *archer.gameObject();
  const Vec3 p = self.position();
  const Vec3 scale = self.localScale();
  // Directly above, so the target is neither to the right nor to the left: no tween starts, and
  // facing and state stay as they were.
  archer.shootTarget = Marker({p.x, p.y + 5, 0});
  archer.RandomMove();
  EXPECT_FALSE(engine().tweens().IsMoving(&self));
  EXPECT_EQ(self.localScale(), scale);
  EXPECT_EQ(archer.anim->currentState(), "archer1idle");
}

TEST_F(PlayerRandomMoveTest, EachKindStepsInItsOwnMoveStateAndReturnsToItsOwnIdle) {
  struct Case {
    const char* name;
    int hero;  // -1: a swordsman
    const char* idle;
  };
  for (const Case c : {Case{"swordsman", -1, "sword0idle"}, Case{"hero", 3, "Idle"}}) {
    SCOPED_TRACE(c.name);
    // The setting is written only for the hero case; -1 must reach neither the key nor the index
    // into the hero array below.
    LoadQuiet(1, [&](SettingsStore& s) {
      if (c.hero >= 0) s.SetInt("usehero" + std::to_string(c.hero), 1);
    });
    PlayerController& unit =
        c.hero >= 0 ? *gm().hero[static_cast<size_t>(c.hero)]->GetComponent<PlayerController>()
                    : *Deploy("icon_sword0", 0, 0.5f, 0.5f);
    unit.CancelInvoke(KORVANE_METHOD_NAME(PlayerController::LocateEnemy));
    unit.CancelInvoke(KORVANE_METHOD_NAME(PlayerController::PlayAttack));
    const Vec3 p = unit.gameObject()->position();
    unit.attackTarget = Marker({p.x - 6, p.y, 0});
    unit.RandomMove();
    EXPECT_EQ(unit.anim->currentState(), c.hero >= 0 ? "walk" : "sword0move");
    // The draws are not predicted here, so the test waits for the tween to end and then looks only
    // at the state.
    ASSERT_TRUE(RunUntil([&] { return !engine().tweens().IsMoving(unit.gameObject()); }, 200));
    EXPECT_EQ(unit.anim->currentState(), c.idle);
  }
}

TEST_F(PlayerRandomMoveTest, AWitchWithoutAnAllyTakesNoStep) {
  LoadQuiet();
  PlayerController& witch = *Deploy("icon_witch0", 0, 0.5f, 0.5f);
  // Nothing is cancelled in this test: the witch's own cycle has these 100 frames to find
  // somebody, and with nobody else deployed her target must stay null.
  Frames(100);
  EXPECT_EQ(witch.rescureTarget, nullptr);
  EXPECT_FALSE(engine().tweens().IsMoving(witch.gameObject()));
}

}  // namespace
}  // namespace korvane::testing
