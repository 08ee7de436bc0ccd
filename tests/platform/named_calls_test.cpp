// A built scene's calls by name are checked against the class tables: an animation event or a
// button binding that reaches no method is a content error naming the clip or the button.
#include "platform/named_calls.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/animator.h"
#include "platform/content_reader.h"
#include "platform/ui_events.h"
#include "platform/world.h"
#include "probe.h"

namespace {

using korvane::Animator;
using korvane::Button;

class NamedCallsTest : public EngineTest {
 protected:
  // The clips are chosen around the methods a Probe registers: "Tick" and "Tock" are reached by
  // name, "Tack" is not. "swing" has one of each, so the check has to go on past a good event to
  // find the bad one.
  NamedCallsTest() {
    korvane::AnimationClip clip;
    clip.name = "swing";
    clip.events = {{0.25f, "Tick"}, {0.5f, "Tack"}};
    engine.animations().AddClip(clip);
    clip.name = "idle";
    clip.events = {{0, "Tock"}};
    engine.animations().AddClip(clip);
  }

  // What CheckCallsByName says of the built world; empty when it passes.
  std::string Verdict() {
    // Just the content error becomes text; an exception of another type leaves this function and
    // fails the test.
    try {
      korvane::CheckCallsByName(world());
    } catch (const korvane::ContentError& e) {
      return e.what();
    }
    return "";
  }
};

// A state with an empty clip name plays the clip named like the state, so "idle" with "" finds
// "idle", while "rest" has to name it. A state for which no clip is found passes here.
TEST_F(NamedCallsTest, AnimationEventsMustReachABehaviourOfTheAnimatorsObject) {
  enum Where { kNowhere, kOnItsObject, kOnAChild };
  struct Case {
    const char* state;
    const char* clip;
    Where probe;
    std::string verdict;
  };
  const std::string idleMissed =
      R"(animation clip "idle" (state "idle" of the animator on "hero"): its event "Tock" at 0 s )"
      R"(reaches no method; no behaviour on "hero" registers it for calls by name)";
  const Case cases[] = {
      {"idle", "", kOnItsObject, ""},
      {"rest", "idle", kOnItsObject, ""},
      {"unloaded", "", kNowhere, ""},  // reported when the state plays
      {"idle", "", kNowhere, idleMissed},
      {"idle", "", kOnAChild, idleMissed},
      {"attack", "swing", kOnItsObject,
       R"(animation clip "swing" (state "attack" of the animator on "hero"): its event "Tack" at )"
       R"(0.5 s reaches no method; no behaviour on "hero" registers it for calls by name)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.state) + " " + c.clip);
    // Each case starts a scene of its own, so a hero that failed in one case does not spoil the
    // verdict of the next.
    StartScene([&] {
      korvane::GameObject* hero = world().Create("hero");
      hero->AddComponent<Animator>()->AddState(c.state, c.clip);
      if (c.probe == kOnItsObject) hero->AddComponent<Probe>();
      // Events go to the animator's own object, so a behaviour that has the method but sits on a
      // child does not help: the verdict is the same as with no behaviour at all.
      if (c.probe == kOnAChild) AddProbe(world(), "hand", hero);
    });
    EXPECT_EQ(Verdict(), c.verdict);
  }
}

TEST_F(NamedCallsTest, ButtonBindingsMustReachABehaviourOfTheirTarget) {
  korvane::GameObject* panel = nullptr;
  StartScene([&] {
    panel = AddProbe(world(), "panel")->gameObject();
    auto* button = world().Create("ok")->AddComponent<Button>();
    // The first binding reaches "Ping" on the panel's probe. The second has no object to look the
    // method up on and is passed over.
    button->onClick = {{panel, "Ping", 1}, {nullptr, "Anything", 0}};
  });
  EXPECT_EQ(Verdict(), "") << "a binding without a target is reported when clicked";
  // The check looks at the world as it stands when called, so a button added after the scene has
  // started is covered too.
  world().Create("cancel")->AddComponent<Button>()->onClick = {{panel, "Close", 0}};
  EXPECT_EQ(Verdict(),
            R"(button "cancel": its binding "Close" reaches no method; no behaviour on "panel" )"
            R"(registers it for calls by name)");
}

}  // namespace
