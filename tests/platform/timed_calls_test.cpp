// Timed calls by method name: when they run, in which order, how repeats keep their cadence,
// cancelling, time scale 0, deactivation and Destroy, and names that are not registered.
#include "platform/host/timed_calls.h"

#include <algorithm>
#include <cmath>

#include "platform/scene_manager.h"
#include "platform/world.h"
#include "probe.h"

namespace {

class TimedCallsTest : public EngineTest {
 protected:
  // A scene of quiet probes, one per name.
  std::vector<Probe*> Build(std::initializer_list<const char*> names) {
    std::vector<Probe*> probes;
    StartScene([&] {
      for (const char* n : names) {
        probes.push_back(AddProbe(world(), n));
        probes.back()->quiet = true;
      }
    });
    Journal().clear();
    return probes;
  }
  std::int64_t frame() { return engine.time().frame(); }
};

TEST_F(TimedCallsTest, DelayZeroRunsLaterInTheSameFrameNeverInsideTheRequest) {
  Probe* a = Build({"A"})[0];
  a->onFrame = [&](Probe& p) {
    if (frame() != 2) return;
    p.Invoke(KORVANE_METHOD_NAME(Probe::Tick), 0);
    Note("asked");
  };
  Frames(3);
  EXPECT_EQ(Journal(), (Lines{"asked", "A.Tick"}));
  EXPECT_EQ(a->tickFrames, (TickFrames{2}));
}

TEST_F(TimedCallsTest, CallAskedForDuringTheTimedCallStepRunsInTheNextFrame) {
  Probe* a = Build({"A"})[0];
  a->onTick = [](Probe& p) {
    if (p.tickFrames.size() < 3) p.Invoke(KORVANE_METHOD_NAME(Probe::Tick), 0);
  };
  a->Invoke(KORVANE_METHOD_NAME(Probe::Tick), 0);  // between frames: the coming frame's step
  Frames(5);
  EXPECT_EQ(a->tickFrames, (TickFrames{0, 1, 2}));
}

TEST_F(TimedCallsTest, CallsDueAtTheSameTimeRunInTheOrderTheyWereAskedFor) {
  auto p = Build({"A", "B", "C"});
  p[1]->Invoke(KORVANE_METHOD_NAME(Probe::Tock), 0.5f);
  p[0]->Invoke(KORVANE_METHOD_NAME(Probe::Tock), 0.5f);
  p[2]->InvokeRepeating(KORVANE_METHOD_NAME(Probe::Tock), 0.5f, 1);
  p[0]->Invoke(KORVANE_METHOD_NAME(Probe::Tick), 0.25f);
  Frames(31);
  EXPECT_EQ(Journal(), (Lines{"A.Tick", "B.Tock", "A.Tock", "C.Tock"}));
  // The repeat keeps its place from its first request against a later one due at 1.5 s.
  p[1]->Invoke(KORVANE_METHOD_NAME(Probe::Tock),
               1.5f - static_cast<float>(engine.time().seconds()));
  Frames(60);
  EXPECT_EQ(Journal(), (Lines{"A.Tick", "B.Tock", "A.Tock", "C.Tock", "C.Tock", "B.Tock"}));
}

TEST_F(TimedCallsTest, RepeatKeepsItsCadenceOverTenMinutesWithoutDrift) {
  struct Case {
    float period;            // seconds
    double framesPerPeriod;  // at 60 frames per second
  };
  const Case cases[] = {{0.1f, 6}, {0.125f, 7.5}, {1.0f / 3, 20}, {0.7f, 42}};
  auto probes = Build({"a", "b", "c", "d"});
  for (size_t i = 0; i < std::size(cases); ++i)
    probes[i]->InvokeRepeating(KORVANE_METHOD_NAME(Probe::Tick), cases[i].period, cases[i].period);

  constexpr int kTenMinutes = 36000;
  Frames(kTenMinutes);
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].period);
    const auto& frames = probes[i]->tickFrames;
    std::vector<std::int64_t> expected;
    for (int k = 1;; ++k) {
      const auto f = static_cast<std::int64_t>(std::ceil(k * cases[i].framesPerPeriod));
      if (f >= kTenMinutes) break;
      expected.push_back(f);
    }
    EXPECT_EQ(frames, expected);
  }
}

TEST_F(TimedCallsTest, CancelInvokeDropsEveryPendingCallOfThatNameOnThatBehaviour) {
  auto p = Build({"A", "B", "C"});
  p[0]->Invoke(KORVANE_METHOD_NAME(Probe::Tick), 0.5f);
  p[0]->InvokeRepeating(KORVANE_METHOD_NAME(Probe::Tick), 0.2f, 0.2f);
  p[0]->Invoke(KORVANE_METHOD_NAME(Probe::Tock), 0.5f);
  p[1]->InvokeRepeating(KORVANE_METHOD_NAME(Probe::Tick), 0.2f, 0.2f);
  p[2]->InvokeRepeating(KORVANE_METHOD_NAME(Probe::Tick), 0.1f, 0.1f);
  p[2]->onTick = [](Probe& c) {
    if (c.tickFrames.size() == 3)
      c.CancelInvoke(KORVANE_METHOD_NAME(Probe::Tick));  // a repeat ending itself
  };
  Frames(5);

  p[0]->CancelInvoke(KORVANE_METHOD_NAME(Probe::Tick));
  EXPECT_FALSE(p[0]->IsInvoking(KORVANE_METHOD_NAME(Probe::Tick)));
  EXPECT_TRUE(p[0]->IsInvoking(KORVANE_METHOD_NAME(Probe::Tock)));
  Frames(60);
  EXPECT_TRUE(p[0]->tickFrames.empty());
  EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "A.Tock"), 1);
  EXPECT_EQ(p[1]->tickFrames.size(), 5u);
  EXPECT_EQ(p[2]->tickFrames.size(), 3u);
}

TEST_F(TimedCallsTest, TimeScaleZeroFreezesThemWhilePerFrameStepsGoOn) {
  Probe* a = Build({"A"})[0];
  int frameSteps = 0;
  a->onFrame = [&](Probe&) { ++frameSteps; };
  a->Invoke(KORVANE_METHOD_NAME(Probe::Tick), 0.5f);  // due at frame 30 of game time
  a->InvokeRepeating(KORVANE_METHOD_NAME(Probe::Tock), 0.1f, 0.1f);
  Frames(10);
  engine.time().timeScale = 0;
  Journal().clear();
  Frames(100);
  EXPECT_TRUE(Journal().empty());
  EXPECT_EQ(frameSteps, 110);

  engine.time().timeScale = 1;
  Frames(30);
  EXPECT_EQ(a->tickFrames, (TickFrames{130})) << "the 20 frames of game time that were left";
}

TEST_F(TimedCallsTest, CallsSurviveDeactivationAndEndWithDestroy) {
  Probe* a = Build({"A"})[0];
  a->InvokeRepeating(KORVANE_METHOD_NAME(Probe::Tick), 0.1f, 0.1f);
  Frames(7);
  a->gameObject()->SetActive(false);
  Frames(12);
  EXPECT_TRUE(a->IsInvoking(KORVANE_METHOD_NAME(Probe::Tick)));
  EXPECT_EQ(a->tickFrames, (TickFrames{6, 12, 18}));

  engine.world().Destroy(a->gameObject());
  EXPECT_EQ(engine.timedCalls().pendingCount(), 0u);
  Journal().clear();
  Frames(12);
  EXPECT_TRUE(Journal().empty());
}

TEST_F(TimedCallsTest, UnregisteredMethodNameIsLoggedAndNotScheduled) {
  Probe* a = Build({"A"})[0];
  struct Case {
    std::function<void()> request;
    std::string line;
  };
  const Case cases[] = {
      {[&] { a->Invoke("Nope", 0); }, "Invoke"},
      {[&] { a->InvokeRepeating("Nope", 0, 1); }, "InvokeRepeating"},
      {[&] { EXPECT_FALSE(a->CallMethod("Nope", 3)); }, "call"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    korvane::Log::Clear();
    c.request();
    EXPECT_TRUE(korvane::Log::Contains(
        c.line +
        ": Probe has no method \"Nope\" registered for calls by name; add it to the class table"));
    EXPECT_EQ(engine.timedCalls().pendingCount(), 0u);
  }
  Frames(2);
  EXPECT_TRUE(Journal().empty());
}

}  // namespace

namespace {
// Runs 90 frames of calls on probes B, C and D; with `cancelled`, probe A asks for calls among
// them every frame and cancels them the next, before they are due. The journal, a "-" per
// frame, and the calls left pending.
std::pair<Lines, size_t> CallsAmongCancelledOnes(bool cancelled) {
  korvane::Engine engine;
  std::vector<Probe*> p;
  engine.scenes().Register(0, "Test", [&] {
    for (const char* n : {"A", "B", "C", "D"}) {
      p.push_back(AddProbe(engine.world(), n));
      p.back()->quiet = true;
    }
  });
  engine.LoadSceneNow(0);
  Journal().clear();
  for (int f = 0; f < 90; ++f) {
    if (f % 7 == 0) p[1]->Invoke(KORVANE_METHOD_NAME(Probe::Tick), 0.1f);
    if (f % 5 == 0) p[2]->Invoke(KORVANE_METHOD_NAME(Probe::Tock), 0.1f);
    if (f % 3 == 0) p[2]->Invoke(KORVANE_METHOD_NAME(Probe::Tick), 0.05f);
    if (f == 3) p[3]->InvokeRepeating(KORVANE_METHOD_NAME(Probe::Tick), 0.05f, 1.0f / 12);
    if (cancelled) {
      p[0]->Invoke(KORVANE_METHOD_NAME(Probe::Tick), 0.1f);
      p[0]->InvokeRepeating(KORVANE_METHOD_NAME(Probe::Tock), 0.05f, 0.05f);
      if (f % 2 == 1) {
        p[0]->CancelInvoke(KORVANE_METHOD_NAME(Probe::Tick));
        p[0]->CancelInvoke(KORVANE_METHOD_NAME(Probe::Tock));
      }
    }
    engine.Frame();
    Note("-");
  }
  EXPECT_FALSE(p[0]->IsInvoking(KORVANE_METHOD_NAME(Probe::Tick)) ||
               p[0]->IsInvoking(KORVANE_METHOD_NAME(Probe::Tock)));
  return {Journal(), engine.timedCalls().pendingCount()};
}
}  // namespace

// Cancelled calls stay behind in the queue for a while and their places are taken again by
// new requests: neither may move a call of anyone else by a frame or a place.
TEST(TimedCallsOrderTest, CancelledCallsLeaveTheOthersExactlyWhereTheyWere) {
  const auto plain = CallsAmongCancelledOnes(false);
  const auto among = CallsAmongCancelledOnes(true);
  EXPECT_EQ(among.first, plain.first);
  EXPECT_EQ(among.second, plain.second);
  EXPECT_GT(std::count(plain.first.begin(), plain.first.end(), "C.Tick"), 20);
}
