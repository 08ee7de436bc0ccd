// The animation player: states that do not restart, callbacks at set times (once at the end of
// a clip, every cycle of a loop), callbacks that switch the figure off, tracks on a figure's
// parts and on template copies, unknown names, and the clip loader's errors.
#include "platform/animator.h"

#include <algorithm>
#include <string>

#include "platform/sprite_renderer.h"
#include "platform/world.h"
#include "probe.h"

using korvane::Animations;
using korvane::Animator;
using korvane::GameObject;
using korvane::SpriteRenderer;

namespace {

// Clips in the content format. "walk" moves the figure's parts; the others carry callbacks.
const char* kClips = R"({"clips": [
  {"name": "walk", "length": 1, "loop": true, "tracks": [
    {"path": "arm", "property": "position",
     "keys": [{"time": 0, "value": [0, 0]}, {"time": 1, "value": [10, -2]}]},
    {"path": "arm/hand", "property": "rotation",
     "keys": [{"time": 0, "value": 0}, {"time": 0.5, "value": 90}]},
    {"path": "body", "property": "scale",
     "keys": [{"time": 0.5, "value": [2, 4]}, {"time": 0, "value": [1, 1]}]},
    {"path": "body", "property": "picture",
     "keys": [{"time": 0, "value": "step_a"}, {"time": 0.5, "value": "step_b"}]},
    {"path": "arm/hand", "property": "active",
     "keys": [{"time": 0, "value": true}, {"time": 0.75, "value": false}]}]},
  {"name": "die", "length": 0.5, "tracks": [
    {"path": "arm", "property": "position",
     "keys": [{"time": 0, "value": [0, 0]}, {"time": 0.5, "value": [3, 3]}]}],
   "events": [{"time": 0.5, "method": "Tick"}]},
  {"name": "swing", "length": 0.5, "loop": true,
   "events": [{"time": 0.25, "method": "Tick"}, {"time": 0, "method": "Tock"}]},
  {"name": "strike", "length": 1, "tracks": [
    {"path": "arm", "property": "position",
     "keys": [{"time": 0, "value": [0, 0]}, {"time": 1, "value": [10, 0]}]}],
   "events": [{"time": 0.5, "method": "Tick"}, {"time": 0.5, "method": "Tock"}]}
]})";

// Borrowed pointers into one figure; the world owns the objects. The part names "body", "arm" and
// "hand" under "arm" must match the track paths in the clips above, since a track finds its part
// by path from the animator's object.
struct Figure {
  GameObject* root = nullptr;
  GameObject* arm = nullptr;
  GameObject* hand = nullptr;
  SpriteRenderer* body = nullptr;
  Animator* anim = nullptr;
  Probe* probe = nullptr;
};

class AnimatorTest : public EngineTest {
 protected:
  AnimatorTest() {
    std::string error;
    // EXPECT and not ASSERT, because a fatal GoogleTest assertion returns from the function and
    // cannot be used in a constructor.
    EXPECT_TRUE(
        engine.animations().LoadClipsFromJson(nlohmann::json::parse(kClips), "clips.json", error))
        << error;
  }

  // A figure with a probe, a body sprite and an arm holding a hand; states as named.
  Figure MakeFigure(const std::string& name, GameObject* parent = nullptr) {
    Figure f;
    f.root = world().Create(name, parent);
    f.body = world().Create("body", f.root)->AddComponent<SpriteRenderer>();
    f.arm = world().Create("arm", f.root);
    f.hand = world().Create("hand", f.arm);
    f.anim = f.root->AddComponent<Animator>();
    for (const char* s : {"walk", "die", "swing", "strike"}) f.anim->AddState(s);
    // "run" plays the clip "walk", so a test can tell a state's name from the name of its clip.
    f.anim->AddState("run", "walk");
    auto probe = std::make_unique<Probe>();
    // The label is the figure's name, and journal lines begin with it ("unit.Tick"), so counts can
    // be kept apart per figure.
    probe->label = name;
    probe->quiet = true;
    f.probe = static_cast<Probe*>(f.root->AddComponent(std::move(probe)));
    return f;
  }

  // Matches whole lines, so "a.Tick" does not also count "aa.Tick". LogLinesWith below looks for a
  // part of a line instead, as log messages carry more text around the name.
  static int Count(const std::string& line) {
    return static_cast<int>(std::count(Journal().begin(), Journal().end(), line));
  }
  // The callbacks in the journal, without the probes' hooks.
  static Lines Calls() {
    Lines calls;
    for (const std::string& l : Journal())
      if (l.ends_with(".Tick") || l.ends_with(".Tock")) calls.push_back(l);
    return calls;
  }
  static int LogLinesWith(const std::string& text) {
    const auto& lines = korvane::Log::Lines();
    return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
      return l.find(text) != std::string::npos;
    }));
  }
};

TEST_F(AnimatorTest, DeathStateAskedForEveryFrameRunsToItsEndAndCallsBackOnce) {
  Figure f = MakeFigure("unit");
  f.anim->Play("walk");
  Frames(10);
  // Asks for "die" in each of the next 60 frames. If Play restarted the state that is already
  // current, its time would stay near 0 and the callback at 0.5 s would never come.
  f.probe->onFrame = [](Probe& p) { p.gameObject()->GetComponent<Animator>()->Play("die"); };
  Frames(60);
  EXPECT_EQ(f.anim->currentState(), "die");
  EXPECT_FLOAT_EQ(f.anim->stateTime(), 0.5f);
  EXPECT_EQ(Count("unit.Tick"), 1);
  // The state was entered once, in the frame after the request began: 30 frames to its end.
  EXPECT_EQ(f.probe->tickFrames, (TickFrames{10 + 29}));
  EXPECT_FLOAT_EQ(f.arm->localPosition().x, 3) << "a finished clip holds its last pose";

  f.probe->onFrame = nullptr;
  f.anim->Play("walk");
  EXPECT_FLOAT_EQ(f.anim->stateTime(), 0) << "another state starts from its beginning";
}

TEST_F(AnimatorTest, AStateWithANextStateGoesOnToItAtItsEndSoItCanBePlayedAgain) {
  Figure f = MakeFigure("notice");
  // The arguments are the state, its clip and the state that follows: "flash" plays the clip "die"
  // and then goes on to "swing".
  f.anim->AddState("flash", "die", "swing");
  f.anim->Play("flash");
  // 30 frames are exactly the 0.5 s of the clip, so the last pose, the end callback and the change
  // of state all happen in the last of them. "swing" has no tracks, so the arm stays at 3, and its
  // own Tick at 0.25 s is still ahead, so the count below is 1.
  Frames(30);
  EXPECT_EQ(f.anim->currentState(), "swing") << "the end of the clip goes on to the next state";
  EXPECT_FLOAT_EQ(f.arm->localPosition().x, 3) << "after the clip's last pose";
  EXPECT_EQ(Count("notice.Tick"), 1) << "the end callback still fires once";
  f.anim->Play("flash");
  EXPECT_EQ(f.anim->currentState(), "flash") << "played again from the start";
  EXPECT_FLOAT_EQ(f.anim->stateTime(), 0);
}

TEST_F(AnimatorTest, LoopingClipFiresItsCallbacksInTimeOrderEveryCycle) {
  Figure f = MakeFigure("unit");
  f.anim->Play("swing");
  Frames(90);  // 1.5 s: three cycles of 0.5 s and the start of a fourth
  // The clip lists Tick (0.25 s) before Tock (0 s), but the calls come in time order. The seventh
  // call is the Tock of the fourth cycle, which begins exactly at 1.5 s.
  EXPECT_EQ(Calls(), (Lines{"unit.Tock", "unit.Tick", "unit.Tock", "unit.Tick", "unit.Tock",
                            "unit.Tick", "unit.Tock"}));
  // 0.25 s is 15 frames, so the first Tick is in frame 14 counting from 0, and each later one a
  // cycle of 30 frames after it.
  EXPECT_EQ(f.probe->tickFrames, (TickFrames{14, 44, 74}));
  // Landing exactly on the end of a loop counts as the start of the next cycle: the time reads 0,
  // not 0.5.
  EXPECT_FLOAT_EQ(f.anim->stateTime(), 0);
}

TEST_F(AnimatorTest, TracksMoveTurnScaleRepictureAndSwitchTheParts) {
  Figure f = MakeFigure("unit");
  f.anim->Play("run");  // a state playing a clip of another name
  Frames(15);           // 0.25 s
  // A quarter of the way from (0, 0) to (10, -2) gives (2.5, -0.5). The hand and the body have
  // keys at 0 and 0.5 s, so they are halfway: 45 degrees, and a scale between (1, 1) and (2, 4) of
  // (1.5, 2.5).
  EXPECT_FLOAT_EQ(f.arm->localPosition().x, 2.5f);
  EXPECT_FLOAT_EQ(f.arm->localPosition().y, -0.5f);
  EXPECT_FLOAT_EQ(f.hand->rotation(), 45);
  EXPECT_FLOAT_EQ(f.body->gameObject()->localScale().x, 1.5f) << "keys are put in time order";
  EXPECT_FLOAT_EQ(f.body->gameObject()->localScale().y, 2.5f);
  ASSERT_NE(f.body->picture, nullptr);
  EXPECT_EQ(f.body->picture->name, "step_a");
  EXPECT_TRUE(f.hand->activeSelf());

  // 15 + 33 = 48 frames. That is past the 0.5 s keys of the hand and the body and past the 0.75 s
  // key that switches the hand off, while the arm still has 0.2 s to go.
  Frames(33);  // 0.8 s
  EXPECT_FLOAT_EQ(f.arm->localPosition().x, 8);
  EXPECT_FLOAT_EQ(f.hand->rotation(), 90) << "after its last key a track holds that value";
  EXPECT_EQ(f.body->picture->name, "step_b") << "pictures step, they do not blend";
  EXPECT_FALSE(f.hand->activeSelf());
}

// An animator makes room for its states' clips at its first start; clips loaded or replaced
// after that still find their parts.
TEST_F(AnimatorTest, ClipsLoadedAfterTheFirstStartAnimateTheirParts) {
  Figure f = MakeFigure("unit");
  // The state is added before a clip of that name exists. The clip is looked for by the time the
  // state is played, so loading it later is enough.
  f.anim->AddState("dance");
  f.anim->Play("die");
  Frames(1);
  std::string error;
  // The new "die" turns the body, which the old one never touched, while it is playing. The parts
  // bound for the old tracks do not fit it, so they have to be found again.
  ASSERT_TRUE(engine.animations().LoadClipsFromJson(nlohmann::json::parse(R"({"clips": [
    {"name": "dance", "length": 1, "tracks": [
      {"path": "arm/hand", "property": "position", "keys": [{"time": 0, "value": [5, 5]}]}]},
    {"name": "die", "length": 0.5, "tracks": [
      {"path": "body", "property": "rotation", "keys": [{"time": 0, "value": 30}]}]}]})"),
                                                    "later.json", error))
      << error;
  Frames(1);
  EXPECT_FLOAT_EQ(f.body->gameObject()->rotation(), 30)
      << "the playing clip, replaced, moves its part";
  f.anim->Play("dance");
  Frames(1);
  EXPECT_FLOAT_EQ(f.hand->localPosition().x, 5) << "a clip that was not loaded at the first start";
}

TEST_F(AnimatorTest, CopiesAnimateTheirOwnParts) {
  // The figure is built under a template, so it serves only as a source for copies. Playing "walk"
  // on it in the next line must not move its arm.
  Figure t = MakeFigure("archer", world().CreateTemplate("holder"));
  t.anim->Play("walk");
  GameObject* a = world().Instantiate(*t.root);
  GameObject* b = world().Instantiate(*t.root);
  a->GetComponent<Animator>()->Play("walk");
  // Copy a walks for 24 + 30 = 54 frames, 0.9 s, which puts its arm at 9. Copy b walks for 0.4 s
  // and then has the 30 frames that "die" needs to reach 3. Different results show that neither
  // drives the other's arm.
  Frames(24);
  b->GetComponent<Animator>()->Play("die");
  Frames(30);
  EXPECT_FLOAT_EQ(a->FindChild("arm")->localPosition().x, 9) << "walk, 0.9 s";
  EXPECT_FLOAT_EQ(b->FindChild("arm")->localPosition().x, 3)
      << "walk (its entry state), then die to its end";
  EXPECT_FLOAT_EQ(t.arm->localPosition().x, 0) << "the template never plays";

  GameObject* c = world().Instantiate(*a);  // a copy of a figure in mid-stride
  // 12 more frames bring a to 66 frames, 1.1 s, which wraps to 0.1 s and x = 1. The new copy has
  // run only these 12 frames, 0.2 s, so its x is 2; had it taken over a's time, both would read
  // the same.
  Frames(12);
  EXPECT_FLOAT_EQ(c->FindChild("arm")->localPosition().x, 2)
      << "the copy starts over, on its own arm";
  EXPECT_FLOAT_EQ(a->FindChild("arm")->localPosition().x, 1) << "1.1 s into the loop of 1 s";
}

// Switching the figure off, or playing another state, from a callback ends the round of callbacks
// due in the same frame and the rest of the frame's work on the figure. "strike" calls Tick then
// Tock at 0.5 s; "vanish" switches its own object off at 0.5 s, before its arm track.
TEST_F(AnimatorTest, FigureSwitchedOffOrChangingStateInItsFrameStopsThatFrame) {
  struct Case {
    // Also the figure's name and so the start of its journal lines. Figures of earlier rounds stay
    // in the world and may go on calling back, so each round needs a name of its own.
    const char* name;
    const char* clip;
    std::function<void(Probe&)> onTick;
    int ticks;
    bool activeAfter;
    const char* stateAfter;
  };
  const Case cases[] = {
      {"callback switches off", "strike", [](Probe& p) { p.gameObject()->SetActive(false); }, 1,
       false, "walk"},
      {"callback plays another state", "strike",
       [](Probe& p) { p.gameObject()->GetComponent<Animator>()->Play("swing"); }, 1, true, "swing"},
      {"track switches off", "vanish", nullptr, 0, false, "walk"},
  };
  korvane::AnimationClip vanish;
  vanish.name = "vanish";
  // An empty path stands for the animator's own object. Tracks are applied in the order listed, so
  // at 0.5 s the first one switches the figure off and the arm track after it must not be reached.
  vanish.tracks = {
      {"", korvane::AnimatedProperty::Active, {{0, {}, nullptr, true}, {0.5f, {}, nullptr, false}}},
      {"arm", korvane::AnimatedProperty::Position, {{0, {0, 0}}, {1, {10, 0}}}}};
  engine.animations().AddClip(vanish);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Journal().clear();
    Figure f = MakeFigure(c.name);
    f.anim->AddState("vanish");
    f.anim->Play(c.clip);
    f.probe->onTick = c.onTick;
    // The 30th frame is the one that reaches 0.5 s, so each case is checked right after the frame
    // that was cut short.
    Frames(30);
    EXPECT_EQ(Count(std::string(c.name) + ".Tick"), c.ticks);
    EXPECT_EQ(Count(std::string(c.name) + ".Tock"), 0) << "the next callback of the round";
    // After 29 frames the arm stands at 10 * 29 / 60, about 4.83, and the 30th would bring it to
    // 5. A limit of 4.9 separates the two.
    EXPECT_LT(f.arm->localPosition().x, 4.9f) << "this frame's pose (5) was not applied";
    EXPECT_EQ(f.root->activeSelf(), c.activeAfter);
    EXPECT_EQ(f.anim->currentState(), c.stateAfter) << "switched off, it waits in its entry state";
  }
}

TEST_F(AnimatorTest, DestroyedPartIsLetGoAndTheOthersKeepMoving) {
  Figure f = MakeFigure("unit");
  f.anim->Play("walk");
  Frames(6);
  // "walk" has tracks on the arm, on the hand below it and on the body. The animator has to drop
  // what it held of the arm and still work through the tracks of the body.
  world().Destroy(f.arm);
  Frames(12);  // the arm was freed at the end of its frame; the sanitizer sees any later touch
  // 6 + 12 = 18 frames are 0.3 s, and the scale goes from 1 to 2 over 0.5 s: 1 + 0.3 / 0.5 = 1.6.
  EXPECT_FLOAT_EQ(f.body->gameObject()->localScale().x, 1.6f) << "0.3 s into the walk";
}

TEST_F(AnimatorTest, FigureSwitchedOnAgainStartsOverFromItsEntryState) {
  Figure f = MakeFigure("unit");
  f.anim->entryState = "swing";
  Frames(20);
  f.anim->Play("die");
  // 40 frames are more than the 30 that "die" needs, so the figure is switched off while it holds
  // a finished clip.
  Frames(40);
  f.root->SetActive(false);
  f.root->SetActive(true);
  // The entry state is back as soon as the figure is switched on, before another frame has run.
  EXPECT_EQ(f.anim->currentState(), "swing");
  Journal().clear();
  engine.Frame();
  EXPECT_EQ(Calls(), (Lines{"unit.Tock"})) << "the entry state's callbacks at time 0 fire again";
  f.anim->Play("die");
  // Only one frame of "swing" ran after the journal was cleared, too short for its Tick at 0.25 s,
  // so the single Tick counted here is the one at the end of "die".
  Frames(30);
  EXPECT_EQ(Count("unit.Tick"), 1) << "a second death reaches its end too";
}

TEST_F(AnimatorTest, CallbacksReachEveryBehaviourThatRegistersTheNameAndMissingOnesAreLoggedOnce) {
  Figure f = MakeFigure("unit");
  auto second = std::make_unique<Probe>();
  second->label = "second";
  second->quiet = true;
  f.root->AddComponent(std::move(second));
  korvane::AnimationClip clip;
  clip.name = "taunt";
  clip.length = 0.25f;
  clip.loop = true;
  // No behaviour on the figure answers to "Shout". It comes before Tick in each cycle, so the test
  // also shows that a missing name does not hold up the callbacks after it.
  clip.events = {{0.1f, "Shout"}, {0.2f, "Tick"}};
  engine.animations().AddClip(clip);
  f.anim->AddState("taunt");
  f.anim->Play("taunt");
  // 60 frames are four cycles of 0.25 s. Each probe gets four Ticks, while "Shout" comes due four
  // times and is logged once.
  Frames(60);
  EXPECT_EQ(Count("unit.Tick"), 4);
  EXPECT_EQ(Count("second.Tick"), 4);
  EXPECT_EQ(LogLinesWith("\"Shout\""), 1);
}

TEST_F(AnimatorTest, UnknownStateIsLoggedOnceAndLeavesTheCurrentStatePlaying) {
  Figure a = MakeFigure("a"), b = MakeFigure("b");
  a.anim->Play("walk");
  Frames(12);
  a.anim->Play("jump");
  a.anim->Play("jump");
  // A second figure asks for the same unknown state. Three requests from two animators give one
  // log line, so the name is remembered for all of them and not per figure.
  b.anim->Play("jump");
  EXPECT_EQ(a.anim->currentState(), "walk");
  // 12 frames are 0.2 s. The failed requests neither restarted "walk" nor paused it, and 6 more
  // frames bring it to 0.3 s.
  EXPECT_FLOAT_EQ(a.anim->stateTime(), 0.2f);
  Frames(6);
  EXPECT_FLOAT_EQ(a.anim->stateTime(), 0.3f);
  EXPECT_EQ(LogLinesWith("\"jump\""), 1);
}

TEST_F(AnimatorTest, NothingAnimatesWhileGameTimeIsStopped) {
  Figure f = MakeFigure("unit");
  f.anim->Play("swing");
  engine.time().timeScale = 0;
  Frames(30);
  EXPECT_FLOAT_EQ(f.anim->stateTime(), 0);
  // The Tock at time 0 waits as well: being played is not enough, time has to move. It comes in
  // the first frame after the scale is back at 1.
  EXPECT_TRUE(Calls().empty());
  engine.time().timeScale = 1;
  engine.Frame();
  EXPECT_EQ(Calls(), (Lines{"unit.Tock"}));
}

TEST_F(AnimatorTest, DumpShowsTheStateAndItsTime) {
  Figure f = MakeFigure("unit");
  f.anim->Play("run");
  Frames(6);
  // An exact comparison, without the tolerance of EXPECT_FLOAT_EQ: after 6 frames the dumped time
  // must equal 0.1f itself.
  EXPECT_EQ(f.anim->Dump(), (nlohmann::json{{"state", "run"}, {"time", 0.1f}, {"clip", "walk"}}));
}

// ---- The clip loader ----

TEST(AnimationClipLoader, BadContentNamesTheFileThePlaceAndWhatWasExpected) {
  struct Case {
    const char* json;
    // Only the part after the file name; it is searched for inside the whole message.
    const char* error;
  };
  const Case cases[] = {
      {R"({"clip": []})", "/clips: expected an array, found nothing"},
      {R"([{"name": "a", "length": 0}])", "/0/length: expected a number above 0, found 0"},
      {R"([{"name": "", "length": 1}])", "/0/name: expected a non-empty string, found \"\""},
      {R"([{"name": "a", "length": 1, "tracks": [{"property": "colour", "keys": []}]}])",
       "/0/tracks/0/property: expected one of \"position\", \"rotation\", \"scale\", \"picture\", "
       "\"active\", found \"colour\""},
      {R"([{"name": "a", "length": 1, "tracks": [{"property": "scale", "keys": []}]}])",
       "/0/tracks/0/keys: expected an array of at least 1 entry, found an array of 0 entries"},
      {R"([{"name": "a", "length": 1, "tracks": [{"path": "arm//hand", "property": "active",
           "keys": [{"time": 0, "value": true}]}]}])",
       "/0/tracks/0/path: expected a path of part names separated by \"/\""},
      {R"([{"name": "a", "length": 1, "tracks": [{"property": "position",
           "keys": [{"time": 0, "value": [1]}]}]}])",
       "/0/tracks/0/keys/0/value: expected an array [x, y], found an array of 1 entry"},
      {R"([{"name": "a", "length": 1, "tracks": [{"property": "active",
           "keys": [{"time": 2, "value": true}]}]}])",
       "/0/tracks/0/keys/0/time: expected a number from 0 to 1, found 2"},
      {R"([{"name": "a", "length": 0.5, "events": [{"time": 0.75, "method": "Tick"}]}])",
       "/0/events/0/time: expected a number from 0 to 0.5, found 0.75"},
      {R"([{"name": "a", "length": 1}, {"name": "a", "length": 2}])",
       "/1/name: expected a clip name not used before in the file, found \"a\""},
  };
  korvane::Engine engine;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    std::string error;
    EXPECT_FALSE(
        engine.animations().LoadClipsFromJson(nlohmann::json::parse(c.json), "units.json", error));
    // rfind with position 0 can match only at the very start, so this tests for a prefix.
    EXPECT_EQ(error.rfind("units.json: ", 0), 0u) << error;
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
    // One engine serves all the cases, so a clip let in by any of them would show up here. In the
    // last case the first "a" is valid and only the second is refused, so the loader may add
    // nothing until the whole file has been checked.
    EXPECT_EQ(engine.animations().FindClip("a"), nullptr) << "a failed file adds nothing";
  }
}

TEST(AnimationClipLoader, LoadingAClipAgainReplacesIt) {
  korvane::Engine engine;
  Animations& animations = engine.animations();
  std::string error;
  ASSERT_TRUE(animations.LoadClipsFromJson(nlohmann::json::parse(R"([{"name": "a", "length": 1}])"),
                                           "a.json", error));
  const korvane::AnimationClip* first = animations.FindClip("a");
  // The first file is a bare list and this one wraps the list in an object under "clips"; the
  // loader takes both forms.
  ASSERT_TRUE(animations.LoadClipsFromJson(
      nlohmann::json::parse(R"({"clips": [{"name": "a", "length": 2, "loop": true}]})"), "b.json",
      error));
  // The new content is written into the clip object that is already there, so a pointer taken
  // before the second load sees the new length and loop.
  EXPECT_EQ(animations.FindClip("a"), first) << "animators keep their pointers";
  EXPECT_FLOAT_EQ(first->length, 2);
  EXPECT_TRUE(first->loop);
}

}  // namespace
