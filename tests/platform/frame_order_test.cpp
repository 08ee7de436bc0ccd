// The order of one frame, and what still runs while the time scale is 0.
#include "platform/animator.h"
#include "platform/class_builder.h"
#include "platform/physics2d.h"
#include "platform/routines.h"
#include "platform/scene_manager.h"
#include "platform/tweens.h"
#include "platform/world.h"
#include "probe.h"

using korvane::GameObject;

namespace {

// Notes its trigger callbacks.
class Toucher : public korvane::Behaviour {
  KORVANE_CLASS(Toucher)
 public:
  void OnTriggerEnter(korvane::Collider2D*) override { Note(gameObject()->name + ".enter"); }
  void OnTriggerStay(korvane::Collider2D*) override { Note(gameObject()->name + ".stay"); }
};

// Notes each resumption and asks for the next frame.
class EveryFrame : public korvane::Routine {
 public:
  korvane::Resume Step() override {
    Note("routine");
    return korvane::Resume::NextFrame();
  }
};

}  // namespace

KORVANE_DEFINE_CLASS(Toucher) {}

namespace {

class FrameOrderTest : public EngineTest {
 protected:
  // "A" with a probe, a trigger circle over "Rock" and an animator whose "hit" calls back at
  // its start; scene 1 notes that it was built.
  FrameOrderTest() {
    std::string error;
    EXPECT_TRUE(engine.animations().LoadClipsFromJson(nlohmann::json::parse(R"({"clips": [
        {"name": "idle", "length": 1, "loop": true},
        {"name": "hit", "length": 1, "events": [{"time": 0, "method": "Ping"}]}]})"),
                                                      "clips.json", error))
        << error;
    engine.scenes().Register(1, "Next", [] { Note("build"); });
    StartScene([&] {
      a = AddProbe(world(), "A");
      auto* circle = a->gameObject()->AddComponent<korvane::CircleCollider2D>();
      circle->isTrigger = true;
      a->gameObject()->AddComponent<Toucher>();
      auto* animator = a->gameObject()->AddComponent<korvane::Animator>();
      animator->AddState("idle");
      animator->AddState("hit");
      world().Create("Rock")->AddComponent<korvane::CircleCollider2D>();
    });
    Journal().clear();
  }
  // A timed call, a tween and an animation callback, each due in the coming frame.
  void AskForTimedWork() {
    a->Invoke(KORVANE_METHOD_NAME(Probe::Tick), 0);
    engine.tweens().MoveTo(a->gameObject(), {1, 0, 0}, 0, korvane::Ease::Linear, a->gameObject(),
                           KORVANE_METHOD_NAME(Probe::Tock));
    a->gameObject()->GetComponent<korvane::Animator>()->Play("hit");
  }
  // Asks for one of each kind of work, to be done in the coming frame.
  void AskForEverything() {
    AddProbe(world(), "N");  // its start is due
    AskForTimedWork();
    a->onFrame = [this](Probe& p) {
      engine.scenes().Load(1);
      p.onFrame = nullptr;
    };
    Journal().clear();
  }
  Probe* a = nullptr;
};

TEST_F(FrameOrderTest, FrameRunsPhysicsStartsFramesTimedWorkTweensAnimationsThenTheSceneChange) {
  a->StartRoutine(std::make_unique<EveryFrame>());
  engine.Frame();
  AskForEverything();
  engine.Frame();
  // Oldest due first: the routine has waited since the last frame, the call since this one.
  EXPECT_EQ(Journal(), (Lines{"A.stay", "N.start", "A.frame", "N.frame", "routine", "A.Tick",
                              "A.Tock", "A.Ping 0", "A.deactivate", "N.deactivate", "build"}));
}

TEST_F(FrameOrderTest, AtTimeScaleZeroOnlyInputStartsFramesAndTheSceneChangeRun) {
  engine.time().timeScale = 0;
  a->StartRoutine(std::make_unique<EveryFrame>());
  bool pointerSeen = false;
  AskForEverything();
  a->onFrame = [&](Probe&) {
    pointerSeen = engine.input().pointerWentDown();
    engine.scenes().Load(1);
  };
  engine.input().QueuePointer({korvane::PointerEvent::Kind::Down, {5, 5}});
  const korvane::Ticks before = engine.time().now();

  engine.Frame();
  EXPECT_EQ(Journal(),
            (Lines{"N.start", "A.frame", "N.frame", "A.deactivate", "N.deactivate", "build"}));
  EXPECT_TRUE(pointerSeen);
  EXPECT_EQ(engine.time().now(), before);
  EXPECT_EQ(engine.time().frame(), 1);
  EXPECT_EQ(engine.time().deltaTime(), 0.0f);
}

TEST_F(FrameOrderTest, TimedWorkWaitsOutTheStopAndResumesWithGameTime) {
  engine.time().timeScale = 0;
  a->quiet = true;
  a->StartRoutine(std::make_unique<EveryFrame>());
  AskForTimedWork();
  Journal().clear();
  Frames(20);
  EXPECT_TRUE(Journal().empty())
      << "no trigger, timed call, routine, tween or animation callback while time stands still";

  engine.time().timeScale = 1;
  engine.Frame();
  EXPECT_EQ(Journal(), (Lines{"A.enter", "A.Tick", "A.Tock", "A.Ping 0"}));
  engine.Frame();
  EXPECT_EQ(Journal(), (Lines{"A.enter", "A.Tick", "A.Tock", "A.Ping 0", "A.stay", "routine"}))
      << "\"next frame\" is the first frame after game time has moved on";
}

TEST_F(FrameOrderTest, GameTimeAdvancesByTheTimeScaleTimesOneSixtiethPerFrame) {
  const float scales[] = {1, 0.5f, 2, 0};
  for (float scale : scales) {
    SCOPED_TRACE(scale);
    engine.time().timeScale = scale;
    const double start = engine.time().seconds();
    Frames(60);
    EXPECT_DOUBLE_EQ(engine.time().seconds() - start, scale);
    EXPECT_FLOAT_EQ(engine.time().deltaTime(), scale / 60);
  }
  EXPECT_EQ(engine.time().frame(), 240);
}

}  // namespace
