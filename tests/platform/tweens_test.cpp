// The tween service: ease curves against Penner's formulas, moves that end exactly on their
// target and call back once, newer moves replacing older ones, 0-second moves, UI objects moved
// in world coordinates, and moves of objects that are switched off or destroyed.
#include "platform/tweens.h"

#include <algorithm>
#include <string>

#include "platform/camera.h"
#include "platform/world.h"
#include "probe.h"

using korvane::Ease;
using korvane::GameObject;
using korvane::Tweens;
using korvane::Vec3;

namespace {

// Penner's easeOutBack and easeInOutBack (overshoot s = 1.70158, s * 1.525 for in-out), worked by
// hand: out(t) = (t-1)^2 ((s+1)(t-1) + s) + 1; in-out is two halves of (s+1)u^3 - s u^2.
TEST(EaseCurves, MatchPennersReferenceValues) {
  struct Case {
    Ease ease;
    float t, value;
  };
  // InOutBack at 0.25 works out as u = 0.5 with s = 2.5949095: (3.5949095 * 0.125 - 2.5949095 *
  // 0.25) / 2 = -0.0996818, so the curve first backs away below 0. OutBack at 0.5 gives 0.25 *
  // 0.35079 + 1 = 1.0876975, already past the target.
  const Case cases[] = {
      {Ease::Linear, 0, 0},
      {Ease::Linear, 0.25f, 0.25f},
      {Ease::Linear, 1, 1},
      {Ease::OutBack, 0, 0},
      {Ease::OutBack, 0.25f, 0.8174097f},
      {Ease::OutBack, 0.5f, 1.0876975f},
      {Ease::OutBack, 0.75f, 1.0641366f},
      {Ease::OutBack, 1, 1},
      {Ease::InOutBack, 0, 0},
      {Ease::InOutBack, 0.25f, -0.0996818f},
      {Ease::InOutBack, 0.5f, 0.5f},
      {Ease::InOutBack, 0.75f, 1.0996818f},
      {Ease::InOutBack, 1, 1},
  };
  // The expected values are rounded to seven decimals, hence a tolerance instead of equality.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "ease " << static_cast<int>(c.ease) << " at " << c.t);
    EXPECT_NEAR(korvane::EaseValue(c.ease, c.t), c.value, 1e-6f);
  }
}

class TweensTest : public EngineTest {
 protected:
  Tweens& tweens() { return engine.tweens(); }
  // A probe-carrying object at `at`, its per-frame steps kept out of the journal.
  Probe* Thing(const std::string& name, Vec3 at = {}) {
    Probe* p = AddProbe(world(), name, nullptr, [](Probe& q) { q.quiet = true; });
    p->gameObject()->SetLocalPosition(at);
    return p;
  }
  // Compares whole journal lines, so a line that merely contains the text does not count.
  static bool Noted(const std::string& line) {
    return std::find(Journal().begin(), Journal().end(), line) != Journal().end();
  }
};

TEST_F(TweensTest, MoveFollowsItsCurveAndEndsExactlyOnTheTargetCallingBackOnce) {
  Probe* archer = Thing("archer");
  GameObject* arrow = Thing("arrow", {1, 1, 0})->gameObject();
  tweens().MoveTo(arrow, {3, 2, 0}, 0.5f, Ease::OutBack, archer->gameObject(),
                  KORVANE_METHOD_NAME(Probe::Tick));
  // At 60 frames a second this is 0.25 s, half of the move. OutBack stands at 1.0877 there, so the
  // arrow is at about (3.175, 2.088), beyond its target, and still counts as moving.
  Frames(15);
  const float k = korvane::EaseValue(Ease::OutBack, 0.5f);
  EXPECT_FLOAT_EQ(arrow->position().x, 1 + 2 * k);
  EXPECT_FLOAT_EQ(arrow->position().y, 1 + 1 * k);
  EXPECT_TRUE(tweens().IsMoving(arrow));
  EXPECT_TRUE(archer->tickFrames.empty());
  Frames(15);
  EXPECT_EQ(arrow->position(), (Vec3{3, 2, 0}));
  EXPECT_FALSE(tweens().IsMoving(arrow));
  // The move is over by now; the extra half second would expose a second completion call.
  Frames(30);
  // Frames count from 0, so the 30th frame, which completes the 0.5 s, is number 29.
  EXPECT_EQ(archer->tickFrames, (TickFrames{29}));
}

TEST_F(TweensTest, NewerMoveReplacesTheRunningOneWhichNeverCompletes) {
  Probe* unit = Thing("unit");
  GameObject* o = unit->gameObject();
  tweens().MoveTo(o, {2, 0, 0}, 2, Ease::Linear, o, KORVANE_METHOD_NAME(Probe::Tock));
  Frames(90);  // 1.5 s: three quarters of the way
  EXPECT_FLOAT_EQ(o->position().x, 1.5f);
  // This request starts at (1.5, 0, 0), where the first move had brought the object, and is itself
  // replaced before any frame runs.
  tweens().MoveTo(o, {1.5f, 4, 0}, 2, Ease::Linear, o, KORVANE_METHOD_NAME(Probe::Tock));
  tweens().MoveTo(o, {1.5f, 2, 0}, 1, Ease::Linear, o,
                  KORVANE_METHOD_NAME(Probe::Tick));  // two in a row: the second wins
  Frames(30);
  EXPECT_FLOAT_EQ(o->position().y, 1) << "from where the object stood when the move was asked for";
  // With these, 90 frames have passed since the two requests. The 2-second move to y = 4 would
  // stand at y = 3 by now, so ending at y = 2 shows that the second request won.
  Frames(60);
  EXPECT_EQ(o->position(), (Vec3{1.5f, 2, 0}));
  // 90 frames before the replacement and 60 for the 1-second move: the 150th frame is number 149.
  EXPECT_EQ(unit->tickFrames, (TickFrames{149}));
  EXPECT_FALSE(Noted("unit.Tock")) << "replaced moves never complete";
}

// Each object finds its own move as others end and the list closes up: an ended move's object
// may still point where another's move now stands.
TEST_F(TweensTest, EachObjectKeepsItsOwnMoveAsOthersEndAndAreReplaced) {
  GameObject* quick = Thing("quick")->gameObject();
  GameObject* slow = Thing("slow")->gameObject();
  Probe* walker = Thing("walker");
  GameObject* walk = walker->gameObject();
  // Asked for first and lasting 0 seconds, this move leaves the front of the list while the two
  // behind it still have 10 seconds to run.
  tweens().MoveTo(quick, {1, 0, 0}, 0, Ease::Linear, nullptr, "");
  tweens().MoveTo(slow, {0, 1, 0}, 10, Ease::Linear, nullptr, "");
  tweens().MoveTo(walk, {0, 0, 1}, 10, Ease::Linear, nullptr, "");
  engine.Frame();  // quick's move ends: slow's and the walker's close up over its place
  EXPECT_FALSE(tweens().IsMoving(quick));
  tweens().Cancel(quick);  // points at what is now slow's move
  EXPECT_TRUE(tweens().IsMoving(slow));
  // Replaces the walker's 10-second move after the list has closed up, so the new one must land in
  // the walker's place and not in slow's.
  tweens().MoveTo(walk, {2, 0, 0}, 0, Ease::Linear, walk, KORVANE_METHOD_NAME(Probe::Tick));
  tweens().Cancel(slow);
  EXPECT_FALSE(tweens().IsMoving(slow));
  EXPECT_TRUE(tweens().IsMoving(walk));
  // Taken after the cancel. Slow has already moved for one frame, so its stopping point is not its
  // start and has to be remembered.
  const Vec3 slowStop = slow->position();
  engine.Frame();
  EXPECT_EQ(slow->position(), slowStop);
  EXPECT_EQ(walk->position(), (Vec3{2, 0, 0}));
  EXPECT_EQ(walker->tickFrames, (TickFrames{1}));
}

// The target equals the unit's position, so the completion call is the one visible sign that the
// move ended.
TEST_F(TweensTest, MoveOfZeroSecondsEndsAtTheNextTweenStep) {
  Probe* army = Thing("army");
  GameObject* unit = Thing("unit", {4, 4, 0})->gameObject();
  tweens().MoveTo(unit, {4, 4, 0}, 0, Ease::Linear, army->gameObject(),
                  KORVANE_METHOD_NAME(Probe::Tick));
  EXPECT_TRUE(army->tickFrames.empty()) << "never inside the request";
  engine.Frame();
  EXPECT_EQ(army->tickFrames, (TickFrames{0}));
}

// A 0-second move asked for by a completion waits for the following frame. If it ran in the same
// step, completions that keep asking for such moves could hold that step up without end.
TEST_F(TweensTest, CompletionAskingForAMoveStartsItAtTheNextStep) {
  Probe* unit = Thing("unit");
  GameObject* o = unit->gameObject();
  // The hook runs inside the tween step, while the service is still dealing with the move that
  // called it, so MoveTo has to cope with being called from there.
  unit->onTick = [o](Probe&) {
    korvane::Engine::Get().tweens().MoveTo(o, {0, 5, 0}, 0, Ease::Linear, o,
                                           KORVANE_METHOD_NAME(Probe::Tock));
  };
  tweens().MoveTo(o, {5, 0, 0}, 0, Ease::Linear, o, KORVANE_METHOD_NAME(Probe::Tick));
  engine.Frame();
  EXPECT_EQ(unit->tickFrames, (TickFrames{0}));
  EXPECT_EQ(o->position(), (Vec3{5, 0, 0}));
  EXPECT_FALSE(Noted("unit.Tock"));
  engine.Frame();
  EXPECT_TRUE(Noted("unit.Tock"));
  EXPECT_EQ(o->position(), (Vec3{0, 5, 0}));
}

TEST_F(TweensTest, UiObjectIsMovedInWorldCoordinates) {
  GameObject* canvas = world().Create("canvas");
  canvas->SetScreenSpaceRoot(true);
  GameObject* panel = world().Create("updatePanel", canvas);
  panel->SetPosition({0, -10.3f, 90});
  tweens().MoveTo(panel, {0, 0, 0}, 0.4f, Ease::OutBack, nullptr, "");
  Frames(12);
  // 12 frames are 0.2 s, half of the move. The panel climbs 10.3 units times 1.0877 from -10.3,
  // which puts it near y = 0.90, above its target of 0.
  const float overshoot = -10.3f + 10.3f * korvane::EaseValue(Ease::OutBack, 0.5f);
  EXPECT_NEAR(panel->position().y, overshoot, 1e-3f)
      << "half-way it is past the target, in world units";
  Frames(12);
  EXPECT_NEAR(panel->position().x, 0, 1e-4f);
  EXPECT_NEAR(panel->position().y, 0, 1e-4f);
  EXPECT_NEAR(panel->position().z, 0, 1e-4f);
  const korvane::Camera& camera = engine.camera();
  // The local position is in canvas pixels while the target was given in world units; the world
  // origin comes out at the middle of the screen.
  EXPECT_FLOAT_EQ(panel->localPosition().x, camera.pixelWidth() / 2.0f)
      << "pixels at the screen centre";
  EXPECT_FLOAT_EQ(panel->localPosition().y, camera.pixelHeight() / 2.0f);
}

TEST_F(TweensTest, MovesOfObjectsSwitchedOffOrDestroyedAreDropped) {
  Probe* archer = Thing("archer");
  GameObject* hit = Thing("hit")->gameObject();
  GameObject* gone = Thing("gone")->gameObject();
  GameObject* dead = Thing("dead")->gameObject();
  // Both this move and the next report to the archer, so his empty tickFrames at the end proves
  // that neither completed.
  tweens().MoveTo(hit, {1, 0, 0}, 0.5f, Ease::Linear, archer->gameObject(),
                  KORVANE_METHOD_NAME(Probe::Tick));
  tweens().MoveTo(gone, {1, 0, 0}, 0.5f, Ease::Linear, archer->gameObject(),
                  KORVANE_METHOD_NAME(Probe::Tick));
  // Here the roles are turned round: the moved object lives on and the one to be called is
  // destroyed.
  tweens().MoveTo(archer->gameObject(), {1, 0, 0}, 0.5f, Ease::Linear, dead,
                  KORVANE_METHOD_NAME(Probe::Tick));
  Frames(10);
  // After 10 of 30 frames hit stands at about x = 0.33, which is why a final x below 0.5 shows
  // that it went no further.
  hit->SetActive(false);
  world().Destroy(gone);
  world().Destroy(dead);
  Frames(30);
  hit->SetActive(true);
  Frames(30);
  EXPECT_FALSE(tweens().IsMoving(hit));
  EXPECT_LT(hit->position().x, 0.5f)
      << "a pooled object taken out again does not resume its old path";
  EXPECT_EQ(archer->gameObject()->position(), (Vec3{1, 0, 0}))
      << "a gone completion object only loses its call";
  EXPECT_TRUE(archer->tickFrames.empty());
}

TEST_F(TweensTest, ACompletionObjectSwitchedOffIsStillCalledOnce) {
  Probe* archer = Thing("archer");
  GameObject* arrow = Thing("arrow")->gameObject();
  tweens().MoveTo(arrow, {1, 0, 0}, 0.5f, Ease::Linear, archer->gameObject(),
                  KORVANE_METHOD_NAME(Probe::Tick));
  Frames(10);
  // Switching off the moved object drops its move, but switching off the object to be called
  // changes nothing: Tick still arrives, in frame 29 as planned.
  archer->gameObject()->SetActive(false);
  Frames(50);
  EXPECT_EQ(arrow->position(), (Vec3{1, 0, 0})) << "the move goes on without its caller";
  EXPECT_EQ(archer->tickFrames, (TickFrames{29}));
}

TEST_F(TweensTest, CancelDropsTheMoveWithoutCompletion) {
  Probe* unit = Thing("unit");
  tweens().MoveTo(unit->gameObject(), {1, 0, 0}, 0.1f, Ease::Linear, unit->gameObject(),
                  KORVANE_METHOD_NAME(Probe::Tick));
  // The move takes 6 frames, so the cancel comes at about x = 0.33; the 10 frames after it would
  // be enough to finish.
  Frames(2);
  tweens().Cancel(unit->gameObject());
  Frames(10);
  EXPECT_LT(unit->gameObject()->position().x, 0.5f);
  EXPECT_TRUE(unit->tickFrames.empty());
}

TEST_F(TweensTest, NothingMovesWhileGameTimeIsStopped) {
  Probe* unit = Thing("unit");
  tweens().MoveTo(unit->gameObject(), {1, 0, 0}, 0, Ease::Linear, unit->gameObject(),
                  KORVANE_METHOD_NAME(Probe::Tick));
  // With no game time passing, even a 0-second move stays pending and is neither applied nor
  // completed.
  engine.time().timeScale = 0;
  Frames(10);
  EXPECT_EQ(unit->gameObject()->position(), (Vec3{0, 0, 0}));
  EXPECT_TRUE(tweens().IsMoving(unit->gameObject()));
  engine.time().timeScale = 1;
  engine.Frame();
  EXPECT_EQ(unit->gameObject()->position(), (Vec3{1, 0, 0}));
  // Frames are still counted while time stands still: the stopped ones are 0 to 9, and the move
  // ends in frame 10.
  EXPECT_EQ(unit->tickFrames, (TickFrames{10}));
}

TEST_F(TweensTest, CompletionMethodNoBehaviourRegistersIsLogged) {
  Probe* unit = Thing("unit");
  // The name is passed as bare text, and Probe does not register it. The move itself is valid, so
  // the fault shows up in the log when the completion is due.
  tweens().MoveTo(unit->gameObject(), {1, 0, 0}, 0, Ease::Linear, unit->gameObject(), "RunDone");
  engine.Frame();
  EXPECT_TRUE(
      korvane::Log::Contains("tween completion: no behaviour on \"unit\" registers \"RunDone\" for "
                             "calls by name; add it to "
                             "the class table"));
}

}  // namespace
