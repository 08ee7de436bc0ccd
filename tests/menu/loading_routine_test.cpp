// The loading routine on its own, resumed by hand against the engine's asynchronous load.
#include "menu/loading_routine.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/engine.h"
#include "platform/scene_manager.h"

namespace {

using korvane::LoadingRoutine;
using korvane::Resume;
using State = LoadingRoutine::State;

// Gives the routine an engine with two empty scenes, Menu at index 0 as the current one and Battle
// at index 1 to be loaded. No scheduler runs here: the tests call Step themselves and advance the
// load with Frame.
class LoadingRoutineTest : public ::testing::Test {
 protected:
  LoadingRoutineTest() {
    engine.scenes().Register(0, "Menu", [] {});
    engine.scenes().Register(1, "Battle", [] {});
    engine.LoadSceneNow(0);
  }
  korvane::Engine engine;
  korvane::AsyncLoad* handle = nullptr;
  // The routine writes the started load into the handle above, so the handle must be declared
  // first and live at least as long as the routine.
  LoadingRoutine routine{handle};
};

TEST_F(LoadingRoutineTest, PollsEachFrameBelowTheHoldThenWaitsAndAllowsActivation) {
  Resume r = routine.Step();
  ASSERT_NE(handle, nullptr) << "Begin starts the load and keeps its handle";
  EXPECT_EQ(handle->buildIndex(), 1);
  EXPECT_FALSE(handle->allowSceneActivation);
  EXPECT_EQ(routine.state(), State::Poll) << "Begin goes on with Poll at once";
  EXPECT_EQ(r.kind, Resume::Kind::NextFrame);

  // Starts at 1 because the first Step has already polled once.
  int polls = 1;
  while (handle->progress() < 0.9f) {
    engine.Frame();
    r = routine.Step();
    if (handle->progress() < 0.9f) {
      ++polls;
      EXPECT_EQ(r.kind, Resume::Kind::NextFrame);
      EXPECT_EQ(routine.state(), State::Poll);
    }
  }
  // The step that finds the load at 0.9 is not counted. If the load took 3 frames, the first step
  // and those after frames 1 and 2 would make 3 polls.
  EXPECT_EQ(polls, korvane::SceneManager::kAsyncLoadFrames);
  EXPECT_EQ(r.kind, Resume::Kind::AfterSeconds);
  EXPECT_EQ(r.seconds, 0.5f);
  EXPECT_EQ(routine.state(), State::AfterWait);
  EXPECT_FALSE(handle->allowSceneActivation) << "held for the wait";
  EXPECT_EQ(engine.scenes().currentName(), "Menu");

  // Stepping at once stands for the half second having passed; the routine does not measure the
  // wait itself.
  r = routine.Step();
  EXPECT_TRUE(handle->allowSceneActivation);
  EXPECT_EQ(r.kind, Resume::Kind::NextFrame);
  EXPECT_EQ(routine.state(), State::Poll);
  // Allowing activation does not switch scenes by itself; the change comes with the next engine
  // frame.
  engine.Frame();
  EXPECT_EQ(engine.scenes().currentName(), "Battle");
  EXPECT_TRUE(handle->isDone());
  EXPECT_EQ(routine.Step().kind, Resume::Kind::Ended);
  EXPECT_EQ(routine.state(), State::Ended);
}

TEST_F(LoadingRoutineTest, ResumedAtTheHoldAgainItWaitsOnceMore) {
  routine.Step();
  while (routine.state() != State::AfterWait) {
    engine.Frame();
    routine.Step();
  }
  routine.Step();  // activation allowed; the switch is still to come at the frame's end
  // No frame has run since activation was allowed, so the load still stands at the hold and this
  // poll asks for the wait again.
  const Resume again = routine.Step();
  EXPECT_EQ(again.kind, Resume::Kind::AfterSeconds);
  EXPECT_EQ(routine.Step().kind, Resume::Kind::NextFrame);
  EXPECT_TRUE(handle->allowSceneActivation);
}

TEST_F(LoadingRoutineTest, RestartIsNotSupportedAndDisposingEndsIt) {
  routine.Step();
  EXPECT_THROW(routine.Reset(), std::logic_error);
  EXPECT_EQ(routine.state(), State::Poll) << "a refused restart changes nothing";
  routine.Dispose();
  EXPECT_EQ(routine.state(), State::Ended);
  EXPECT_EQ(routine.Step().kind, Resume::Kind::Ended);
  EXPECT_FALSE(handle->allowSceneActivation) << "an ended routine lets nothing activate";
}

TEST(LoadingRoutineAlone, WithoutABattleSceneItEnds) {
  korvane::Engine lone;
  lone.scenes().Register(0, "Menu", [] {});
  lone.LoadSceneNow(0);
  korvane::AsyncLoad* none = nullptr;
  LoadingRoutine r(none);
  // With no scene at index 1 the very first step ends the routine, without asking for a frame or a
  // wait.
  EXPECT_EQ(r.Step().kind, Resume::Kind::Ended);
  EXPECT_EQ(r.state(), State::Ended);
}

}  // namespace
