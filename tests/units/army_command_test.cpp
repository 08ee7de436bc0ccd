// Commanding units by touch: the held unit's layer and the marker, merging twins, moving, and
// the completion acting on the latest selection.
#include <cmath>
#include <string>

#include "platform/layers.h"
#include "platform/particles.h"
#include "platform/tweens.h"
#include "player_fixture.h"
#include "units/player_army.h"

namespace korvane::testing {
namespace {

// Plays the touch control of PlayerArmy from outside: pointer events go into the engine's input, a
// frame runs, and the outcome is read from the army, the units, the tweens and the game manager. A
// press picks the unit under the finger, a move carries the marker, and the release merges the
// held unit into its twin, sends it walking or leaves it where it stands. The press has to come
// first, because the later two steps act on what it selected.
class ArmyCommandTest : public PlayerSideTest {
 protected:
  PlayerArmy& army() { return *Object("PlayerArmy")->GetComponent<PlayerArmy>(); }

  Vec2 ScreenOf(Vec3 world) {
    const Vec3 s = engine().camera().WorldToScreen(world);
    return {s.x, s.y};
  }
  // A point on the unit's body, where a finger would press it.
  Vec2 Body(const PlayerController& unit) {
    const Vec3 p = unit.gameObject()->position();
    return ScreenOf({p.x, p.y + 0.3f, 0});
  }

  // The frame run here lets the army act on the press before the test looks at the outcome or
  // queues the next event.
  void Press(Vec2 at) {
    engine().input().QueuePointer({PointerEvent::Kind::Down, at});
    Frames(1);
  }
  void MoveTo(Vec2 at) {
    engine().input().QueuePointer({PointerEvent::Kind::Move, at});
    Frames(1);
  }
  void Release(Vec2 at) {
    engine().input().QueuePointer({PointerEvent::Kind::Up, at});
    Frames(1);
  }
  // Press on `unit`, bring the marker to the world point `to`, let go there.
  void Command(const PlayerController& unit, Vec3 to) {
    Press(Body(unit));
    MoveTo(ScreenOf(to));
    Release(ScreenOf(to));
  }

  // Deploy drags an icon onto the field, so the unit counts in unitInBattle like one the player
  // placed. Its timed calls are cancelled because they could start tweens or change the animation
  // state that the tests compare.
  PlayerController& Unit(const char* icon, int level, float fx, float fy) {
    PlayerController* u = Deploy(icon, level, fx, fy);
    EXPECT_NE(u, nullptr);
    for (std::string_view call : {KORVANE_METHOD_NAME(PlayerController::PlayShoot),
                                  KORVANE_METHOD_NAME(PlayerController::LocateEnemy),
                                  KORVANE_METHOD_NAME(PlayerController::PlayAttack),
                                  KORVANE_METHOD_NAME(PlayerController::LocatePlayer),
                                  KORVANE_METHOD_NAME(PlayerController::PlayRescure)})
      u->CancelInvoke(call);
    return *u;
  }
};

TEST_F(ArmyCommandTest, AHeldUnitLeavesTheArcherLayerAndTheMarkerFollowsTheFinger) {
  LoadQuiet();
  PlayerController& unit = Unit("icon_archer0", 0, 0.4f, 0.5f);
  GameObject& marker = *army().selectedArrow;
  GameObject& glow = *army().heldHighlight;
  Press(Body(unit));
  EXPECT_EQ(unit.gameObject()->layer, kLayerDefault);
  EXPECT_TRUE(army().canMove);
  EXPECT_TRUE(marker.activeSelf());
  EXPECT_TRUE(glow.activeSelf()) << "the commanded unit is highlighted";
  MoveTo(Screen(0.7f, 0.6f));
  const Vec3 at = World(0.7f, 0.6f);
  EXPECT_EQ(marker.position(), (Vec3{at.x, at.y, 0}));
  EXPECT_EQ(glow.position(), unit.gameObject()->position()) << "the glow stays under the unit";
  Release(Screen(0.7f, 0.6f));
  EXPECT_FALSE(marker.activeSelf());
  EXPECT_FALSE(glow.activeSelf());
  EXPECT_FALSE(army().canMove);
  EXPECT_EQ(unit.gameObject()->layer, kLayerArcher);
}

TEST_F(ArmyCommandTest, APressOnEmptyGroundSelectsNothingAndItsReleaseChangesNothing) {
  LoadQuiet();
  PlayerController& unit = Unit("icon_archer0", 0, 0.4f, 0.5f);
  const Vec3 p = unit.gameObject()->position();
  Press(Screen(0.8f, 0.3f));
  EXPECT_EQ(army().hit.collider, nullptr);
  EXPECT_FALSE(army().selectedArrow->activeSelf());
  // The finger slides onto a unit after a press that hit nothing. Selection is made at the press,
  // so neither this move nor the release may pick the unit up.
  MoveTo(Body(unit));
  Release(Body(unit));
  EXPECT_EQ(unit.gameObject()->position(), p);
  EXPECT_FALSE(engine().tweens().IsMoving(unit.gameObject()));
}

TEST_F(ArmyCommandTest, TwoLevelOneArchersMergeIntoOneOfLevelTwo) {
  LoadQuiet();
  PlayerController& held = Unit("icon_archer1", 1, 0.4f, 0.5f);
  PlayerController& twin = Unit("icon_archer1", 1, 0.7f, 0.5f);
  // Half health makes the refill visible: after the merge the twin has to stand at its new full
  // health, not at 0.5 or twice that.
  twin.currentHealth = 0.5f;
  held.beingAttack = true;
  ASSERT_EQ(gm().unitInBattle, 2);
  Command(held, twin.gameObject()->position());
  EXPECT_FALSE(held.gameObject()->activeSelf());
  EXPECT_FALSE(held.beingAttack) << "an enemy's claim ends with the unit that left";
  EXPECT_EQ(twin.unitLevel, 2);
  // Full health after the merge is double the entry at index 1, the level both had before,
  // although the twin's own level is already 2.
  EXPECT_EQ(twin.rootHealth, 2 * twin.health[1].health);
  EXPECT_EQ(twin.currentHealth, twin.rootHealth);
  EXPECT_EQ(twin.anim->currentState(), "archer2idle");
  EXPECT_EQ(gm().unitInBattle, 1);
  EXPECT_EQ(TextOf(ui().unitInBattle), "Unit: 1/8");
  GameObject& fx = *army().effect->gameObject();
  // The effect is lent to the merged unit while it plays, then returns to the army and is switched
  // off, ready for the next merge.
  EXPECT_EQ(fx.parent(), twin.gameObject());
  EXPECT_TRUE(fx.activeSelf());
  ASSERT_TRUE(RunUntil([&] { return fx.parent() == army().gameObject(); }, 200))
      << "home once played";
  EXPECT_FALSE(fx.activeSelf());
}

TEST_F(ArmyCommandTest, WithoutAMergeTheHeldUnitWalksOrStays) {
  struct Case {
    const char* name;
    const char* heldIcon;
    int heldLevel;
    const char* otherIcon;
    int otherLevel;
    bool walks;
  };
  // Two units of one kind that cannot merge, because they are at level 2 already or differ in
  // level, still let the held one walk to the spot. A unit of another kind there blocks the
  // command altogether.
  const Case cases[] = {
      {"twins at level 2", "icon_sword2", 2, "icon_sword2", 2, true},
      {"same kind, other level", "icon_witch0", 0, "icon_witch1", 1, true},
      {"different kinds", "icon_archer0", 0, "icon_sword0", 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh battle for each case, so that the count of 2 units below holds in all three.
    LoadQuiet();
    PlayerController& held = Unit(c.heldIcon, c.heldLevel, 0.3f, 0.5f);
    PlayerController& other = Unit(c.otherIcon, c.otherLevel, 0.7f, 0.5f);
    const Vec3 start = held.gameObject()->position();
    const Vec3 to = other.gameObject()->position();
    Command(held, to);
    EXPECT_TRUE(held.gameObject()->activeSelf());
    EXPECT_EQ(other.unitLevel, c.otherLevel);
    EXPECT_EQ(gm().unitInBattle, 2);
    EXPECT_EQ(held.gameObject()->layer, kLayerArcher);
    EXPECT_EQ(held.beingMoved, c.walks);
    EXPECT_EQ(engine().tweens().IsMoving(held.gameObject()), c.walks);
    if (!c.walks) {
      EXPECT_EQ(held.gameObject()->position(), start);
      continue;
    }
    EXPECT_GT(held.gameObject()->localScale().x, 0) << "faces right, towards the marker";
    EXPECT_EQ(held.anim->currentState(), held.MoveState());
    // distance / speed seconds
    const int frames = static_cast<int>(std::ceil(Distance(start, to) / army().speed * 60));
    // At 60 frames a second a walk of 3 units at speed 2, for instance, takes 1.5 s or 90 frames.
    // The two spare frames absorb rounding and the frame in which the walk starts.
    ASSERT_TRUE(
        RunUntil([&] { return !engine().tweens().IsMoving(held.gameObject()); }, frames + 2));
    EXPECT_EQ(held.gameObject()->position(), to);
    EXPECT_FALSE(held.beingMoved);
  }
}

TEST_F(ArmyCommandTest, ADropOnTheUnitsOwnSpotIsAShortWalkThatCountsAsLeft) {
  LoadQuiet();
  PlayerController& unit = Unit("icon_sword1", 1, 0.5f, 0.5f);
  // Sets the facing beforehand, so that the negative x scale below is the work of the command and
  // not of the deployment.
  unit.Face(true);
  const Vec3 p = unit.gameObject()->position();
  Command(unit, p);
  EXPECT_EQ(unit.unitLevel, 1) << "the held unit never finds itself";
  EXPECT_LT(unit.gameObject()->localScale().x, 0) << "the same x counts as moving left";
  EXPECT_EQ(unit.anim->currentState(), "sword1move");
  EXPECT_FALSE(unit.beingMoved) << "a walk of distance 0 ends in the frame of the release";
  EXPECT_EQ(unit.gameObject()->position(), p);
}

TEST_F(ArmyCommandTest, TheArrivalClearsOnlyTheLatestSelection) {
  LoadQuiet();
  PlayerController& walker = Unit("icon_archer0", 0, 0.3f, 0.5f);
  PlayerController& other = Unit("icon_witch0", 0, 0.7f, 0.3f);
  Command(walker, World(0.6f, 0.7f));
  ASSERT_TRUE(walker.beingMoved);
  // This press replaces the army's selection while the walker is still under way. The completion
  // looks at the selection and not at the unit that arrived, so the walker keeps its beingMoved
  // flag.
  Press(Body(other));
  Release(Body(other));
  ASSERT_TRUE(RunUntil([&] { return !engine().tweens().IsMoving(walker.gameObject()); }, 600));
  EXPECT_TRUE(walker.beingMoved) << "its arrival acted on the newer selection";
  EXPECT_FALSE(other.beingMoved);
}

// With the pause panel or the end notice shown, a press on a unit commands nothing.
TEST_F(ArmyCommandTest, APanelOverTheFieldTakesThePressesThatWouldCommand) {
  for (const char* panel : {"pause", "end notice"}) {
    SCOPED_TRACE(panel);
    LoadQuiet();
    // The unit is deployed before the panel appears, since deploying is itself a drag across the
    // screen.
    PlayerController& unit = Unit("icon_archer0", 0, 0.4f, 0.5f);
    const Vec3 p = unit.gameObject()->position();
    if (std::string(panel) == "pause")
      gm().Pause(0);
    else
      gm().finishGameNotice->SetActive(true);
    Press(Body(unit));
    // The press is where the command is stopped: with no collider recorded, the move and release
    // that follow have no unit to act on.
    EXPECT_EQ(army().hit.collider, nullptr);
    EXPECT_FALSE(army().heldHighlight->activeSelf());
    MoveTo(Screen(0.7f, 0.6f));
    Release(Screen(0.7f, 0.6f));
    EXPECT_FALSE(engine().tweens().IsMoving(unit.gameObject()));
    EXPECT_EQ(unit.gameObject()->position(), p);
  }
}

}  // namespace
}  // namespace korvane::testing
