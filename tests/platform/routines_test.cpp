// Routines: resumable state machines run by a behaviour and resumed on game time.
#include "platform/routines.h"

#include <functional>

#include "platform/host/timed_calls.h"
#include "platform/world.h"
#include "probe.h"

using korvane::Resume;

namespace {

// Answers each resumption with the next entry of its script, noting the frame it runs in;
// after the script it asks for the next frame for ever. `during` runs inside each resumption.
class Scripted : public korvane::Routine {
 public:
  Scripted(std::string name, std::vector<Resume> script, std::function<void(size_t)> during)
      : name_(std::move(name)), script_(std::move(script)), during_(std::move(during)) {}
  // The action gets the number of this resumption, counted from 0. An empty script never ends by
  // itself.
  Resume Step() override {
    Note(name_ + "@" + std::to_string(korvane::Engine::Get().time().frame()));
    if (during_) during_(resumptions_);
    const size_t n = resumptions_++;
    return n < script_.size() ? script_[n] : Resume::NextFrame();
  }

 private:
  std::string name_;
  std::vector<Resume> script_;
  std::function<void(size_t)> during_;
  size_t resumptions_ = 0;
};

class RoutinesTest : public EngineTest {
 protected:
  // The owner is built by a scene load, whose create, activate and start lines are cleared so that
  // each test begins with an empty journal.
  RoutinesTest() {
    StartScene([&] {
      owner = AddProbe(world(), "owner");
      owner->quiet = true;
    });
    Journal().clear();
  }
  void Run(std::string name, std::vector<Resume> script, std::function<void(size_t)> during = {}) {
    owner->StartRoutine(
        std::make_unique<Scripted>(std::move(name), std::move(script), std::move(during)));
  }
  Probe* owner = nullptr;
};

// Half a second is 30 frames here: asked for in frame 1, it is due in frame 31, and the next-frame
// wait then gives 32.
TEST_F(RoutinesTest, RoutineRunsAtOnceThenAsEachResumptionAsks) {
  Run("r", {Resume::NextFrame(), Resume::After(0.5f), Resume::NextFrame(), Resume::Ended()});
  EXPECT_EQ(Journal(), (Lines{"r@0"})) << "the first resumption is inside StartRoutine";
  Frames(40);
  EXPECT_EQ(Journal(), (Lines{"r@0", "r@1", "r@31", "r@32"}));
  EXPECT_EQ(engine.timedCalls().routineCount(), 0u);
}

// The first z@0 comes from StartRoutine inside the frame hook, the second from the timed step
// later in frame 0. The wait asked for during that step has to go to frame 1, or a zero wait could
// loop for ever.
TEST_F(RoutinesTest, ZeroSecondsWaitsForTheNextStepInsteadOfRunningAgainAtOnce) {
  owner->onFrame = [&](Probe&) {
    if (engine.time().frame() == 0) Run("z", {Resume::After(0), Resume::After(0), Resume::Ended()});
  };
  Frames(4);
  EXPECT_EQ(Journal(), (Lines{"z@0", "z@0", "z@1"}));
}

// All three are due in frame 30, the last of the 31 frames run (0 to 30), so only the order of
// asking can decide.
TEST_F(RoutinesTest, RoutinesAndTimedCallsDueTogetherRunInTheOrderTheyWereAskedFor) {
  owner->Invoke(KORVANE_METHOD_NAME(Probe::Tick), 0.5f);
  Run("r", {Resume::After(0.5f), Resume::Ended()});
  owner->Invoke(KORVANE_METHOD_NAME(Probe::Tock), 0.5f);
  Frames(31);
  EXPECT_EQ(Journal(), (Lines{"r@0", "owner.Tick", "r@30", "owner.Tock"}));
}

// Frames are still counted while time stands still: 0 and 1 run, 2 to 11 are frozen, and the
// routine goes on in 12.
TEST_F(RoutinesTest, NextFrameWaitsWhileGameTimeStandsStill) {
  Run("r", {});
  Frames(2);
  engine.time().timeScale = 0;
  Frames(10);
  EXPECT_EQ(Journal(), (Lines{"r@0", "r@1"}));
  engine.time().timeScale = 1;
  engine.Frame();
  EXPECT_EQ(Journal(), (Lines{"r@0", "r@1", "r@12"}));
}

// Both routines are due in frame 1. The first destroys their owner there, so the second must be
// dropped although its turn was about to come.
TEST_F(RoutinesTest, RoutinesEndWithTheirObjectEvenWhenItIsDestroyedInsideOne) {
  Run("r", {}, [&](size_t n) {
    if (n == 1) engine.world().Destroy(owner->gameObject());
  });
  Run("s", {});
  Frames(5);
  EXPECT_EQ(Journal(), (Lines{"r@0", "s@0", "r@1", "owner.deactivate"}));
  EXPECT_EQ(engine.timedCalls().routineCount(), 0u);
}

// Here the object goes while StartRoutine is still on the stack, so the routine must not be kept
// when the call returns.
TEST_F(RoutinesTest, RoutineWhoseFirstResumptionDestroysItsObjectIsNotResumedAgain) {
  Run("r", {}, [&](size_t) { engine.world().Destroy(owner->gameObject()); });
  EXPECT_EQ(engine.timedCalls().routineCount(), 0u);
  Frames(3);
  EXPECT_EQ(Journal(), (Lines{"r@0", "owner.deactivate"}));
}

// No frame runs before the count is read, so StartRoutine itself has to drop an ended routine.
TEST_F(RoutinesTest, RoutineThatEndsAtOnceLeavesNothingBehindEvenWhileTimeStandsStill) {
  engine.time().timeScale = 0;
  Run("r", {Resume::Ended()});
  EXPECT_EQ(engine.timedCalls().routineCount(), 0u);
}

// The journal is cleared after the destruction, so a line can only come from a first resumption
// that should not have run.
TEST_F(RoutinesTest, DestroyedObjectStartsNoRoutine) {
  engine.world().Destroy(owner->gameObject());
  Journal().clear();
  Run("late", {});
  EXPECT_TRUE(Journal().empty());
  EXPECT_EQ(engine.timedCalls().routineCount(), 0u);
}

}  // namespace
