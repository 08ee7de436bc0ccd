// The scenario language, driven in-process against a fixture scene, and the korvane-sim
// program itself for exit codes, options and the settings file.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/sim/script_runner.h"
#include "backends/headless/headless_host.h"
#include "platform/behaviour.h"
#include "platform/class_builder.h"
#include "platform/host/event_log.h"
#include "platform/log.h"
#include "platform/physics2d.h"
#include "platform/scene_manager.h"
#include "platform/state_fields.h"
#include "platform/text_entry.h"
#include "platform/tweens.h"
#include "platform/world.h"

namespace korvane {
namespace {

using nlohmann::json;

// The behaviour most scripts act on. Its fields cover the kinds a dump prints (int, float, bool,
// object reference), and its methods cover what a call by name can set off: a counter, an
// argument, a log line, an exception, timers and a tween.
class Probe : public Behaviour {
  KORVANE_CLASS(Probe)
 public:
  // Static, so it outlives the engine and Restart has to put it back to 0.
  static int level;
  int bumps = 0;
  int added = 0;
  // 0.3 has no exact float; the dump test expects it printed as 0.3 and not with the digits of the
  // nearest double.
  float speed = 0.3f;
  bool started = false;
  GameObject* target = nullptr;

  void OnStart() override { started = true; }
  void Bump() { ++bumps; }
  void Add(int n) { added += n; }
  // Leaves one log line and one recorded event, so a test can tell in which order the `events`
  // command lists the two sources.
  void Shout() {
    Log::Write("shout from " + gameObject()->name);
    Engine::Get().events().Record("sound", {{"clip", "horn"}});
  }
  // Not a ScriptError, so it shows that Run turns other exceptions from game code into a numbered
  // error as well.
  void Explode() { throw std::runtime_error("content/levels.json: /0/waves: expected an array"); }
  // Armed at game time 0.5, Bump falls due at 1, 3, 5 and so on, and Shout once at 3.5.
  void Arm() {
    InvokeRepeating(KORVANE_METHOD_NAME(Probe::Bump), 0.5f, 2);
    Invoke(KORVANE_METHOD_NAME(Probe::Shout), 3);
  }
  void Glide() {  // bumps itself when it arrives
    // 0.05 s is three frames at 60 a second, so the five frames the events test runs are enough
    // for the arrival call.
    Engine::Get().tweens().MoveTo(gameObject(), {5, 0, 0}, 0.05f, Ease::Linear, gameObject(),
                                  KORVANE_METHOD_NAME(Probe::Bump));
  }
};
int Probe::level = 0;

// Scripts reach members by these names. A method left out here is refused by `call`, and a field
// left out is missing from dumps and refused by `field set`.
KORVANE_DEFINE_CLASS(Probe) {
  KORVANE_METHOD(c, Bump);
  KORVANE_METHOD(c, Add);
  KORVANE_METHOD(c, Shout);
  KORVANE_METHOD(c, Explode);
  KORVANE_METHOD(c, Arm);
  KORVANE_METHOD(c, Glide);
  KORVANE_FIELD(c, bumps);
  KORVANE_FIELD(c, added);
  KORVANE_FIELD(c, speed);
  KORVANE_FIELD(c, started);
  KORVANE_FIELD(c, target);
  KORVANE_STATIC(c, level);
}

// Writes down the pointer events and the D key of every frame, with the frame's number.
class Recorder : public Behaviour {
  KORVANE_CLASS(Recorder)
 public:
  // Static so that tests can read it without looking for the object; it survives the engine, so
  // Restart empties it.
  static std::vector<std::string> seen;
  void OnFrame() override {
    const Input& in = Engine::Get().input();
    const std::string frame = std::to_string(Engine::Get().time().frame());
    for (const PointerEvent& e : in.frameEvents()) {
      const char* kind = e.kind == PointerEvent::Kind::Down   ? "down"
                         : e.kind == PointerEvent::Kind::Move ? "move"
                                                              : "up";
      // A stream prints 10 and 30.5 in short form, where std::to_string would give 10.000000, and
      // the expected lines rely on that.
      std::ostringstream s;
      s << frame << " " << kind << " " << e.position.x << " " << e.position.y;
      seen.push_back(s.str());
    }
    if (in.KeyWentDown("d")) seen.push_back(frame + " key d");
  }
};
std::vector<std::string> Recorder::seen;

// Nothing is registered, which gives the empty {"Recorder": {}} in dumps and the "it has none" in
// the error for class-wide values.
KORVANE_DEFINE_CLASS(Recorder) {}

// Hears what enters its object's trigger.
class Warden : public Behaviour {
  KORVANE_CLASS(Warden)
 public:
  int entered = 0;
  // Counts the callback itself, so a test can see that it still runs while the recording of calls
  // is off.
  void OnTriggerEnter(Collider2D*) override { ++entered; }
};

KORVANE_DEFINE_CLASS(Warden) {
  KORVANE_FIELD(c, entered);
}

// Registered, but no scene has one.
class Lonely : public Behaviour {
  KORVANE_CLASS(Lonely)
 public:
  // Never reached: the call is refused because no scene holds a Lonely. The method is registered
  // so that the refusal is about the object and not about the name.
  void Ping() {}
};

KORVANE_DEFINE_CLASS(Lonely) {
  KORVANE_METHOD(c, Ping);
}

// An engine part with state to show, listed under "components" in a dump and not under
// "behaviours". 0.25 is exact in binary, so it compares equal after a trip through text.
class Gauge : public ComponentT<Gauge> {
 public:
  std::string_view TypeName() const override { return "Gauge"; }
  void TellState(StateFields& out) const override { out.Number("fill", 0.25f); }
};

// Does not override TellState, so a dump leaves it out altogether.
class Quiet : public ComponentT<Quiet> {
 public:
  std::string_view TypeName() const override { return "Quiet"; }
};

// Scene 0 "Camp": an inactive guard first, a parent with a child guard, a recorder, and a
// template; scene 1 "Keep": one object; scene 2 "Yard": a trigger and a collider apart.
void RegisterFixtureScenes(Engine& engine) {
  engine.scenes().Register(0, "Camp", [&engine] {
    World& w = engine.world();
    // guardB is first in world order and switched off. A plain `call` has to pass over it, while
    // `dump`, `field set` and a call that names it still reach it.
    GameObject* guardB = w.Create("guardB");
    guardB->AddComponent<Probe>();
    guardB->SetActive(false);
    GameObject* field = w.Create("field");
    field->layer = 9;
    field->tag = "castle";
    field->SetLocalPosition({1, 2, 0});
    field->SetLocalScale({2, 2, 1});
    field->AddComponent<Gauge>();
    field->AddComponent<Quiet>();
    GameObject* guardA = w.Create("guardA", field);
    // Under a parent at (1, 2) with scale 2 this is world point (1 + 2 * 1, 2 + 2 * 0.5) = (3, 3),
    // the position the dump test expects.
    guardA->SetLocalPosition({1, 0.5f, 0});
    guardA->SetLocalScale({-0.3f, 0.3f, 0});
    guardA->SetRotation(30);
    // An object reference is dumped as the object's name, here "field".
    guardA->AddComponent<Probe>()->target = field;
    w.Create("tower")->AddComponent<Recorder>();
    // Carries a Probe too, so a search that forgot to leave out templates would find three Probes
    // and not two.
    w.CreateTemplate("arrow")->AddComponent<Probe>();
  });
  engine.scenes().Register(1, "Keep", [&engine] { engine.world().Create("keep"); });
  engine.scenes().Register(2, "Yard", [&engine] {
    World& w = engine.world();
    GameObject* gate = w.Create("gate");
    // The gate stays at the origin, so `place cart 0 0` puts the cart right on it.
    gate->AddComponent<BoxCollider2D>()->isTrigger = true;
    gate->AddComponent<Warden>();
    GameObject* cart = w.Create("cart");
    // Far enough from the gate that nothing enters the trigger until a script moves the cart.
    cart->SetLocalPosition({10, 0, 0});
    cart->AddComponent<BoxCollider2D>();
    cart->AddComponent<Probe>();
  });
}

class ScenarioTest : public testing::Test {
 protected:
  void SetUp() override { Restart(); }

  // A new engine on the fixture scenes, as at the start of a run.
  void Restart() {
    // The runner holds on to the host, so it goes first. The old host is gone before the statics
    // are reset and the new one is built, so nothing it does while closing lands in the new run.
    runner_.reset();
    host_.reset();
    Log::Clear();
    Probe::level = 0;
    Recorder::seen.clear();
    host_ = std::make_unique<HeadlessHost>();
    RegisterFixtureScenes(host_->engine());
    runner_ = std::make_unique<ScriptRunner>(*host_, out_);
  }

  // Executes the lines and returns what they printed, one JSON object per line.
  std::vector<json> Run(const std::vector<std::string>& lines) {
    // Drops earlier output, so the result holds what these lines printed. The game itself carries
    // on between calls, and a refused line throws ScriptError out of here.
    out_.str("");
    for (const auto& line : lines) runner_->Execute(line);
    std::vector<json> printed;
    std::istringstream in(out_.str());
    // A line that is not valid JSON throws, so this also checks that the output stays one whole
    // object per line.
    for (std::string text; std::getline(in, text);) printed.push_back(json::parse(text));
    return printed;
  }

  // Keeps the order of the dump, which the tests compare as world order. Each entry must be a
  // dumped object, because [] on a const json needs the key to exist.
  std::vector<std::string> Names(const std::vector<json>& dumped) {
    std::vector<std::string> names;
    names.reserve(dumped.size());
    for (const auto& d : dumped) names.push_back(d["name"]);
    return names;
  }

  // Executes the line for real: one that is accepted has its effect and gives "(no error)", which
  // matches no expected message. Exceptions other than ScriptError pass through.
  std::string ErrorOf(const std::string& line) {
    try {
      runner_->Execute(line);
    } catch (const ScriptError& e) {
      return e.what();
    }
    return "(no error)";
  }

  Engine& engine() { return host_->engine(); }

  // Members are destroyed in reverse order, so the runner goes before the stream and the host it
  // was built on. Keep it last.
  std::unique_ptr<HeadlessHost> host_;
  std::ostringstream out_;
  std::unique_ptr<ScriptRunner> runner_;
};

TEST_F(ScenarioTest, QueriesPrintTheirShapes) {
  struct Case {
    std::vector<std::string> lines;
    std::vector<std::string> expected;
  };
  // Seconds become whole frames by rounding at 60 a second: 1.5 gives 90, 0.01 is 0.6 of a frame
  // and gives 1, 0.008 is 0.48 and gives 0.
  const Case cases[] = {
      {{"store set coin 120", "store get coin"}, {R"({"key": "coin", "value": 120})"}},
      {{"store get never"}, {R"({"key": "never", "value": 0})"}},
      {{R"(store set "best \"score\" #1" -5)", R"(store get "best \"score\" #1")"},
       {R"({"key": "best \"score\" #1", "value": -5})"}},
      {{R"(store set "" 3)", R"(store get "")"}, {R"({"key": "", "value": 3})"}},
      {{"store set x 1", "store erase", "store get x"}, {R"({"key": "x", "value": 0})"}},
      {{"static set Probe.level 7", "static get Probe.level"},
       {R"({"key": "Probe.level", "value": 7})"}},
      {{"time"}, {R"({"frame": 0, "gameTime": 0, "timeScale": 1})"}},
      {{"frames 30", "time"}, {R"({"frame": 30, "gameTime": 0.5, "timeScale": 1})"}},
      {{"seconds 1.5", "time"}, {R"({"frame": 90, "gameTime": 1.5, "timeScale": 1})"}},
      {{"seconds 0.01", "time"},
       {R"({"frame": 1, "gameTime": 0.016666666666666666, "timeScale": 1})"}},
      {{"seconds 0.008", "frames 0", "time"}, {R"({"frame": 0, "gameTime": 0, "timeScale": 1})"}},
      {{"# a comment", "", "  \t ", "store get k # what follows is a comment"},
       {R"({"key": "k", "value": 0})"}},
      {{"dump tower"},
       {R"({"name": "tower", "active": true, "activeInHierarchy": true, "layer": 0, "tag": "Untagged",
            "position": [0, 0, 0], "localPosition": [0, 0, 0], "rotation": 0,
            "localScale": [1, 1, 1], "parent": null,
            "behaviours": {"Recorder": {}}, "components": {}, "timedCalls": []})"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines.back());
    // Each case counts on frame 0 and an empty store, so none may inherit the game of the one
    // before.
    Restart();
    std::vector<json> expected;
    // Compared as parsed values, so spacing, the order of members and 0 against 0.0 make no
    // difference here; the exact text is checked in the next test.
    for (const auto& e : c.expected) expected.push_back(json::parse(e));
    EXPECT_EQ(Run(c.lines), expected);
  }
}

TEST_F(ScenarioTest, DumpListsSceneObjectsInWorldOrderWithoutTemplates) {
  const std::vector<json> all = Run({"dump"});
  EXPECT_EQ(Names(all), (std::vector<std::string>{"guardB", "field", "guardA", "tower"}));

  // Single-precision values print in their shortest form; world position goes through the parent.
  std::istringstream lines(out_.str());
  std::string line;
  // Stops at the third line, guardA. The raw text is read because parsing would hide how the
  // numbers were printed.
  for (int i = 0; i < 3; ++i) std::getline(lines, line);
  EXPECT_EQ(line,
            R"({"active":true,"activeInHierarchy":true,"behaviours":{"Probe":{"added":0,"bumps":0,)"
            R"("speed":0.3,"started":true,"target":"field"}},"components":{},"layer":0,)"
            R"("localPosition":[1.0,0.5,0.0],"localScale":[-0.3,0.3,0.0],"name":"guardA",)"
            R"("parent":"field","position":[3.0,3.0,0.0],"rotation":30.0,"tag":"Untagged",)"
            R"("timedCalls":[]})");

  // Only guardB's own switch is off, and that alone makes it inactive in the hierarchy too.
  EXPECT_EQ(all[0]["active"], false);
  EXPECT_EQ(all[0]["activeInHierarchy"], false);
  EXPECT_EQ(all[1]["layer"], 9);
  EXPECT_EQ(all[1]["tag"], "castle");
  EXPECT_EQ(all[1]["components"],
            json::parse(R"({"Gauge": {"fill": 0.25}})"));  // Quiet has nothing to show
}

TEST_F(ScenarioTest, DumpFilterIsANamePrefixOrAComponentType) {
  struct Case {
    const char* filter;
    std::vector<std::string> names;
  };
  // Object names match by prefix but type names must match in full: "guard" finds both guards,
  // "Probe" finds them by type, and "Prob" finds nothing. A filter that matches nothing prints
  // nothing and is no error.
  const Case cases[] = {
      {"guard", {"guardB", "guardA"}},
      {"field", {"field"}},
      {"Probe", {"guardB", "guardA"}},
      {"Recorder", {"tower"}},
      {"Gauge", {"field"}},
      {"Prob", {}},
      {"nobody", {}},
      {"\"guardA\"", {"guardA"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.filter);
    EXPECT_EQ(Names(Run({std::string("dump ") + c.filter})), c.names);
  }
}

TEST_F(ScenarioTest, CallReachesTheFirstActiveBehaviourOfTheClass) {
  Run({"call Probe Bump", "call Probe Add 5", "call Probe Add -2"});
  // The dump gives guardB first and guardA second, so index 1 is the one the calls reached. Its
  // added is 5 - 2 = 3.
  const std::vector<json> guards = Run({"dump Probe"});
  EXPECT_EQ(guards[0]["behaviours"]["Probe"]["bumps"], 0);  // guardB is switched off
  EXPECT_EQ(guards[1]["behaviours"]["Probe"]["bumps"], 1);
  EXPECT_EQ(guards[1]["behaviours"]["Probe"]["added"], 3);
}

TEST_F(ScenarioTest, CallOnANamedObjectReachesItsBehaviourEvenSwitchedOff) {
  // Naming the object lifts the rule that the behaviour must be active.
  Run({"call Probe Bump on guardB", "call Probe Add 4 on guardA"});
  const std::vector<json> guards = Run({"dump Probe"});
  EXPECT_EQ(guards[0]["behaviours"]["Probe"]["bumps"], 1);
  EXPECT_EQ(guards[1]["behaviours"]["Probe"]["bumps"], 0);
  EXPECT_EQ(guards[1]["behaviours"]["Probe"]["added"], 4);
  // The word `on` is not taken for the argument: `Add on guardA` is refused for its missing INT
  // and not for a bad number.
  const std::pair<const char*, const char*> cases[] = {
      {"call Probe Bump on nobody", R"(no object named "nobody" in the scene)"},
      {"call Probe Bump on tower", R"("tower" has no Probe)"},
      {"call Probe Add on guardA", "Probe.Add takes an INT argument"},
      {"call Probe Bump 1 on guardA", "Probe.Bump takes no argument"},
      {"call Probe Add 1 2", "usage: call CLASS METHOD [INT] [on NAME]"},
  };
  for (const auto& [line, message] : cases) EXPECT_EQ(ErrorOf(line), message) << line;
}

TEST_F(ScenarioTest, PlacePutsTheFirstObjectOfThatNameAtAWorldPoint) {
  // guardA's parent stands at (1, 2) at scale 2: the world point is reached through it.
  const json guard = Run({"place guardA 5 6", "dump guardA"})[0];
  // The local position follows from undoing the parent: ((5 - 1) / 2, (6 - 2) / 2) = (2, 2).
  EXPECT_EQ(guard["position"], json::parse("[5, 6, 0]"));
  EXPECT_EQ(guard["localPosition"], json::parse("[2, 2, 0]"));
  EXPECT_EQ(ErrorOf("place nobody 1 2"), R"(no object named "nobody" in the scene)");
  EXPECT_EQ(ErrorOf("place guardA x 1"), R"(X must be a number, not "x")");
  // Beyond what the drawing order, worked out from the screen position, holds in an int.
  EXPECT_EQ(ErrorOf("place guardA 1e38 0"), R"(X must be from -10000 to 10000, not "1e38")");
  EXPECT_EQ(ErrorOf("place guardA 0 -3e9"), R"(Y must be from -10000 to 10000, not "-3e9")");
  // Both ends of the range are allowed. The local values, (-10000 - 1) / 2 = -5000.5 and (10000 -
  // 2) / 2 = 4999, are exact in a float, so the world position comes back unrounded.
  EXPECT_EQ(Run({"place guardA -10000 10000", "dump guardA"})[0]["position"],
            json::parse("[-10000, 10000, 0]"));
}

TEST_F(ScenarioTest, DumpShowsPendingTimedCallsByMethodAndDueTime) {
  // 30 frames bring the game to 0.5 s, so first calls after 0.5 s and 3 s are due at 1 and 3.5.
  // The later 3.25 s lead to 3.75, past Bump at 1 and 3 and past Shout, which leaves Bump due at
  // 5.
  const json armed = Run({"frames 30", "call Probe Arm", "dump guardA"})[0];
  EXPECT_EQ(armed["timedCalls"], json::parse(R"([
      {"class": "Probe", "method": "Bump", "due": 1, "every": 2},
      {"class": "Probe", "method": "Shout", "due": 3.5}])"));
  // Once due, a repeat is due again a period later and a single call is gone.
  EXPECT_EQ(Run({"seconds 3.25", "dump guardA"})[0]["timedCalls"],
            json::parse(R"([{"class": "Probe", "method": "Bump", "due": 5, "every": 2}])"));
}

TEST_F(ScenarioTest, EventsCallsRecordsCallsByNameAndTriggerCallbacksOnlyWhenOn) {
  const json bump = {{"event", "call"}, {"object", "cart"}, {"class", "Probe"}, {"method", "Bump"}};
  const json enter = {
      {"event", "call"}, {"object", "gate"}, {"class", "Warden"}, {"method", "OnTriggerEnter"}};
  // The list also holds log lines and scene loads, so all but the calls are dropped before
  // comparing.
  auto calls = [](const std::vector<json>& events) {
    std::vector<json> found;
    for (const json& e : events)
      if (e["event"] == "call") found.push_back(e);
    return found;
  };
  // Runs with recording still off, and its `events` empties the list so that the next check starts
  // afresh.
  EXPECT_EQ(calls(Run({"scene load Yard", "call Probe Glide", "frames 5", "events"})),
            std::vector<json>{})
      << "off by default";
  // The script's own call of Glide is not in the list; the tween's call of Bump and the trigger
  // callback are.
  EXPECT_EQ(calls(Run({"events calls on", "call Probe Glide", "frames 5", "place cart 0 0",
                       "frames 1", "events"})),
            (std::vector<json>{bump, enter}));
  // The cart first leaves for x = 9, because a collider that stays inside the trigger does not
  // enter it again.
  EXPECT_EQ(calls(Run({"events calls off", "place cart 9 0", "frames 2", "place cart 0 0",
                       "frames 2", "events"})),
            std::vector<json>{});
  // One entry came with recording on and one with it off, so switching it off stops the record and
  // not the callback.
  EXPECT_EQ(Run({"dump gate"})[0]["behaviours"]["Warden"]["entered"], 2);
  EXPECT_EQ(ErrorOf("events calls maybe"), R"(events calls takes on or off, not "maybe")");
}

TEST_F(ScenarioTest, StaticSetWritesTheClassWideValue) {
  Run({"static set Probe.level 12"});
  EXPECT_EQ(Probe::level, 12);
  EXPECT_EQ(ErrorOf(R"(static set Probe.level "twelve")"),
            R"(the value "twelve" does not fit Probe.level (now 12))");
  // A refused value leaves the old one in place.
  EXPECT_EQ(Probe::level, 12);
}

TEST_F(ScenarioTest, FieldSetWritesTheFieldOnEveryMatchingObjectIncludingSwitchedOffOnes) {
  // The filter is a prefix here too, so guardB and guardA are both written, the switched-off one
  // included.
  Run({"field set guard Probe.added -7"});
  const std::vector<json> guards = Run({"dump Probe"});
  // The loop below would pass on an empty list, so the count is checked first.
  ASSERT_EQ(guards.size(), 2u);
  for (const auto& g : guards) EXPECT_EQ(g["behaviours"]["Probe"]["added"], -7) << g["name"];
  // Two different refusals: a bare many is not JSON at all, while "many" in quotes is JSON of the
  // wrong type for an int field.
  EXPECT_EQ(ErrorOf("field set guard Probe.added many"), "the value many is not JSON");
  EXPECT_EQ(ErrorOf(R"(field set guard Probe.added "many")"),
            R"(the value "many" does not fit Probe.added)");
  EXPECT_EQ(ErrorOf("field set guard Probe.wings 1"),
            R"(Probe has no field "wings" shown in dumps)");
  EXPECT_EQ(ErrorOf("field set tower Probe.added 1"), R"(no object matching "tower" has a Probe)");
}

TEST_F(ScenarioTest, StoreAndStaticCommandsDoNotStartTheGame) {
  Run({"store set coin 5", "static set Probe.level 2", "store get coin", "static get Probe.level"});
  // -1 means no scene has been loaded. Store and class-wide values can therefore be set before
  // scene 0 is built from them.
  EXPECT_EQ(engine().scenes().currentIndex(), -1);
  // `events` needs a running game, so it is what loads scene 0 here.
  Run({"events"});
  EXPECT_EQ(engine().scenes().currentIndex(), 0);
}

TEST_F(ScenarioTest, SceneLoadBuildsAndStartsTheNewScene) {
  // As the first command it builds the scene at once, instead of scene 0.
  EXPECT_EQ(Run({"scene load Keep", "time", "events"}),
            (std::vector<json>{json::parse(R"({"frame": 0, "gameTime": 0, "timeScale": 1})"),
                               json::parse(R"({"event": "scene", "index": 1, "name": "Keep"})")}));
  EXPECT_EQ(Names(Run({"dump"})), std::vector<std::string>{"keep"});

  // Later loads take effect at the end of one frame, started.
  const std::vector<json> after = Run({"scene load 0", "time", "dump guardA"});
  // The game was already running, so the load took one frame; the first load above left the frame
  // at 0.
  EXPECT_EQ(after[0]["frame"], 1);
  EXPECT_EQ(after[1]["behaviours"]["Probe"]["started"], true);
  EXPECT_EQ(Names(Run({"dump"})), (std::vector<std::string>{"guardB", "field", "guardA", "tower"}));
  EXPECT_EQ(Run({"scene load Camp", "time"})[0]["frame"], 2);  // the current scene again
}

TEST_F(ScenarioTest, PointerDragAndKeyEachFeedFramesOfInput) {
  // Each pointer or key line takes one frame, so these four use frames 0 to 3. A drag takes one
  // for the press, one per move and one for the release: 4 moves use frames 4 to 9, in steps of
  // (200 / 4, 200 / 4) = (50, 50), with the last move on the end point.
  Run({"pointer down 10 20", "pointer move 30.5 40", "pointer up 50 60", "key d",
       "drag 100 200 300 400 4"});
  EXPECT_EQ(Recorder::seen,
            (std::vector<std::string>{"0 down 10 20", "1 move 30.5 40", "2 up 50 60", "3 key d",
                                      "4 down 100 200", "5 move 150 250", "6 move 200 300",
                                      "7 move 250 350", "8 move 300 400", "9 up 300 400"}));

  // The frame count goes on from 10 while the list starts empty. Ten default moves plus press and
  // release make 12 frames, which ends at 22, and the first move is on frame 11 at x = 100 / 10 =
  // 10.
  Recorder::seen.clear();
  EXPECT_EQ(Run({"drag 0 0 100 0", "time"})[0]["frame"], 22);  // 10 moves by default
  ASSERT_EQ(Recorder::seen.size(), 12u);
  EXPECT_EQ(Recorder::seen[1], "11 move 10 0");
  EXPECT_EQ(Recorder::seen[10], "20 move 100 0");
}

TEST_F(ScenarioTest, EventsListLogLinesThenRecordedEventsOnce) {
  // The scene was loaded before the shout, yet log lines are listed ahead of recorded events. The
  // second `events` adds nothing, because the first one emptied both lists.
  EXPECT_EQ(Run({"call Probe Shout", "events", "events"}),
            (std::vector<json>{json::parse(R"({"event": "log", "line": "shout from guardA"})"),
                               json::parse(R"({"event": "scene", "index": 0, "name": "Camp"})"),
                               json::parse(R"({"event": "sound", "clip": "horn"})")}));
  EXPECT_EQ(Run({"call Probe Shout", "events"}),
            (std::vector<json>{json::parse(R"({"event": "log", "line": "shout from guardA"})"),
                               json::parse(R"({"event": "sound", "clip": "horn"})")}));
}

// The runner answers for the clipboard and the keyboard the headless backend does not have.
TEST_F(ScenarioTest, TextLinesTypePasteAndAnswerCopiesOnlyWhenTheGameAsks) {
  TextEntry& entry = engine().textEntry();
  // Starts the game, so that the refusals below are about the text entry and not about a missing
  // scene.
  Run({"frames 1"});
  EXPECT_EQ(ErrorOf("text type AB"), "no text entry is open");
  entry.Open("code");
  // An open entry allows typing only; pasting and copying each wait for their own request from the
  // game.
  EXPECT_EQ(ErrorOf("text paste CD"), "the game asked for no paste");
  EXPECT_EQ(ErrorOf("text copied yes"), "the game asked for no copy");
  Run({"text type AB"});
  EXPECT_EQ(entry.TakeTyped(), "AB");
  entry.Paste();
  Run({"text paste \"C D\""});
  EXPECT_EQ(entry.TakePasted(), "C D");
  entry.Copy("EF");
  // A word that is neither yes nor no does not use up the request, so the next line can still
  // answer it.
  EXPECT_EQ(ErrorOf("text copied maybe"), "expected yes or no, not \"maybe\"");
  Run({"text copied no"});
  EXPECT_EQ(entry.TakeCopied(), false);
}

TEST_F(ScenarioTest, BadLinesAreRefusedWithAMessage) {
  // One game serves all the lines, so a refusal must leave the runner fit for the next. At 60
  // frames a second 35791394 seconds are 2147483640 frames, which still fits an int. The 65
  // brackets go one past the limit of 64, which is why the message names column 65.
  const std::pair<std::string, const char*> cases[] = {
      {"jump", R"(unknown command "jump")"},
      {"store", "store must be followed by one of: set, get, erase"},
      {"store fetch a", "store must be followed by one of: set, get, erase"},
      {"store set a", "usage: store set KEY VALUE"},
      {"store set a 1.5",
       R"(the value must be a whole number from -2147483648 to 2147483647, not "1.5")"},
      {"store set a 2147483648",
       R"(the value must be a whole number from -2147483648 to 2147483647, not "2147483648")"},
      {R"(store get "open)", "a double quote is not closed"},
      {"time now", "usage: time"},
      {"frames -1", R"(the number of frames must be a whole number of 0 or more, not "-1")"},
      {"seconds soon", R"(the number of seconds must be a number from 0 to 35791394, not "soon")"},
      {"seconds inf", R"(the number of seconds must be a number from 0 to 35791394, not "inf")"},
      {"seconds 1e300",
       R"(the number of seconds must be a number from 0 to 35791394, not "1e300")"},
      {"autoplay 1e300",
       R"(the number of seconds must be a number from 0 to 35791394, not "1e300")"},
      {"scene load Nowhere", R"(no scene is named "Nowhere")"},
      {"scene load 7", "no scene has build index 7"},
      {"pointer", "pointer must be followed by one of: down, move, up"},
      {"pointer down 1", "usage: pointer down X Y"},
      {"pointer down left 2", R"(X must be a number, not "left")"},
      {"drag 0 0 1 1 0", "FRAMES must be 1 or more"},
      {"drag 0 0 1", "usage: drag X1 Y1 X2 Y2 [FRAMES]"},
      {"call Nobody Bump", R"(no class named "Nobody" is registered)"},
      {"call Probe Fly", R"(Probe has no method "Fly" registered for calls by name)"},
      {"call Probe Add", "Probe.Add takes an INT argument"},
      {"call Probe Bump 3", "Probe.Bump takes no argument"},
      {"call Probe Add x", R"(INT must be a whole number from -2147483648 to 2147483647, not "x")"},
      {"call Lonely Ping", "no active Lonely in the scene"},
      {"static get Probe", R"(expected CLASS.FIELD (such as Menu.level), not "Probe")"},
      {"static get Nobody.level", R"(no class named "Nobody" is registered)"},
      {"static get Probe.speed", R"(Probe has no class-wide value "speed" (it has: level))"},
      {"static get Recorder.x", R"(Recorder has no class-wide value "x" (it has none))"},
      {"static set Probe.level seven", "the value seven is not JSON"},
      {"static set Probe.level " + std::string(65, '['),
       "the value nests deeper than 64 levels at line 1, column 65"},
      {"dump a b", "usage: dump [FILTER]"},
      {"pad x",
       R"("x" is no gamepad button the game uses (a, b, start, dpup, dpdown, dpleft, dpright, )"
       "leftshoulder, rightshoulder)"},
      {"stick 0 1.5", "each axis of the stick is from -1 to 1"},
      {"stick 0", "usage: stick X Y"},
      {"focus", "the scene has no key focus"},
  };
  for (const auto& [line, message] : cases) EXPECT_EQ(ErrorOf(line), message) << line;
}

TEST_F(ScenarioTest, RunStopsAtTheFirstBadLineAndNamesIt) {
  struct Case {
    std::string script;
    int exitCode;
    const char* errors;
    int storedA;
  };
  // 4 + 30000 * 2 = 60004 characters, below the limit of 65536, so this line is refused for its
  // words and not for its length.
  std::string manyWords = "dump";
  for (int i = 0; i < 30000; ++i) manyWords += " a";
  // Blank lines and comments count towards the line number, and a carriage return before the line
  // end is not part of the command. The stored value stays 1 because lines before the bad one keep
  // their effect and those after it do not run.
  const Case cases[] = {
      {"store set a 1\n# note\n\nstore get a\n", 0, "", 1},
      {"store set a 1\r\nstore get a\r\nbogus\r\nstore set a 2\r\n", 2,
       "3: unknown command \"bogus\"\n", 1},
      {"store set a 1\ncall Probe Explode\nstore set a 2\n", 2,
       "2: content/levels.json: /0/waves: expected an array\n", 1},
      // Lines are split in linear time and read only up to the most a line may have: a 10 MB
      // line took minutes when each word copied the line so far.
      {"store set a 1\n" + manyWords + "\n", 2, "2: usage: dump [FILTER]\n", 1},
      {"store set a 1\n" + std::string(10 << 20, 'x') + "\nstore set a 2\n", 2,
       "2: the line is longer than the 65536 characters a line may have\n", 1},
  };
  for (const Case& c : cases) {
    // Cut to 60 characters, since one of the scripts is 10 MB long and would fill the failure
    // message.
    SCOPED_TRACE(c.script.substr(0, 60));
    std::istringstream script(c.script);
    std::ostringstream errors;
    // Must come before Run, since it replaces the runner and empties the store.
    Restart();
    EXPECT_EQ(runner_->Run(script, errors), c.exitCode);
    EXPECT_EQ(errors.str(), c.errors);
    EXPECT_EQ(engine().store().GetInt("a"), c.storedA);
  }
}

// The program itself, run as a player or a script would run it.
class SimProgramTest : public testing::Test {
 protected:
  struct Outcome {
    int exitCode;
    std::string out, err;
  };

  void SetUp() override {
    // The test's name and the process id together keep tests that run side by side in folders of
    // their own.
    dir_ = std::filesystem::temp_directory_path() /
           ("korvane_sim_" +
            std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
            std::to_string(getpid()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    settings_ = (dir_ / "settings.txt").string();
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // A file that cannot be opened reads as an empty string, so a test that needs the content has to
  // check for it.
  static std::string Read(const std::filesystem::path& p) {
    std::ifstream in(p);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  // Runs korvane-sim with `args`, `input` on standard input. A run that names no --settings
  // keeps its store in the test's folder, not in the player's own data folder, where parallel
  // tests would refuse each other as a second window.
  Outcome Sim(const std::string& args, const std::string& input = "") {
    // Written even when empty, so that the program meets the end of its input and does not wait on
    // the terminal.
    std::ofstream(dir_ / "stdin") << input;
    // args goes to the shell as it stands, so a caller has to quote a path that may hold spaces.
    const std::string command = "KORVANE_SETTINGS='" + (dir_ / "own-settings.txt").string() +
                                "' '" + KORVANE_SIM_PATH + "' " + args + " < '" +
                                (dir_ / "stdin").string() + "' > '" + (dir_ / "stdout").string() +
                                "' 2> '" + (dir_ / "stderr").string() + "'";
    const int status = std::system(command.c_str());
    // -1 stands for a program that did not exit by itself, such as one ended by a signal, and so
    // equals no expected exit code.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, Read(dir_ / "stdout"),
            Read(dir_ / "stderr")};
  }

  // Writes the one script file, over any earlier one, and returns its path quoted for the shell.
  std::string Script(const std::string& text) {
    const auto path = dir_ / "script.scn";
    std::ofstream(path) << text;
    return "'" + path.string() + "'";
  }

  std::filesystem::path dir_;
  std::string settings_;
};

TEST_F(SimProgramTest, ABadLineStopsTheRunWithItsNumberAndExitCode2) {
  const Outcome o =
      Sim("--settings " + settings_ + " " + Script("store get a\n\nstore set a x\nstore get a\n"));
  EXPECT_EQ(o.exitCode, 2);
  EXPECT_EQ(o.out, "{\"key\":\"a\",\"value\":0}\n");
  EXPECT_EQ(o.err,
            "3: the value must be a whole number from -2147483648 to 2147483647, not \"x\"\n");
}

TEST_F(SimProgramTest, ClassWideValuesAreFoundByNameBeforeAnythingTouchedTheirClass) {
  // The first line asks before a scene is built, so the name must be known from registration and
  // not from an object in play.
  const Outcome o = Sim("--settings " + settings_,
                        "static get DragHandeler.itemBeingDragged\nstore set Tutorial 1\n"
                        "scene load 1\nframes 5\nstatic get DragHandeler.unit1\n");
  EXPECT_EQ(o.exitCode, 0) << o.err;
  EXPECT_EQ(o.out,
            "{\"key\":\"DragHandeler.itemBeingDragged\",\"value\":null}\n"
            "{\"key\":\"DragHandeler.unit1\",\"value\":\"\"}\n");
}

TEST_F(SimProgramTest, TheStoreCarriesOverBetweenRunsWithTheSameSettingsFile) {
  // Shared by three separate runs: the first writes from a script file, the second reads and
  // erases from standard input, and the third shows that the erase was saved too.
  const std::string flag = "--settings " + settings_;
  EXPECT_EQ(Sim(flag + " " + Script("store set \"best score\" 42\nstore set coin -7\n")).exitCode,
            0);
  const Outcome read =
      Sim(flag, "store get \"best score\"\nstore get coin\nstore erase\n");  // standard input
  EXPECT_EQ(read.exitCode, 0) << read.err;
  EXPECT_EQ(read.out, "{\"key\":\"best score\",\"value\":42}\n{\"key\":\"coin\",\"value\":-7}\n");
  EXPECT_EQ(Sim(flag, "store get coin\n").out, "{\"key\":\"coin\",\"value\":0}\n");
}

TEST_F(SimProgramTest, ContentFilesInTheContentFolderReplaceTheGamesOwn) {
  // The folder repeats the layout of the game's content, since a file replaces the one with the
  // same relative path.
  std::filesystem::create_directories(dir_ / "mods/battle");
  std::ofstream(dir_ / "mods/battle/levels.json")
      << R"({"levels": [{"unitPerLevel": 3, "wave": [{"goblin": -1}]}]})";
  // Ends with an open quote, which each caller closes after the folder's path.
  const std::string flags = "--settings " + settings_ + " --content '";
  // The game's own table would load, so an error that names the file under mods and the place of
  // the -1 shows which of the two was read.
  const Outcome o = Sim(flags + (dir_ / "mods").string() + "'", "scene load 1\n");
  EXPECT_EQ(o.exitCode, 2);
  EXPECT_NE(o.err.find("mods/battle/levels.json"), std::string::npos) << o.err;
  EXPECT_NE(o.err.find("/levels/0/wave/0/goblin"), std::string::npos) << o.err;
  // dir_ holds the same bad table, but under mods/battle and not battle, so it replaces nothing
  // and the run succeeds.
  EXPECT_EQ(Sim(flags + dir_.string() + "'", "store get coin\n").exitCode, 0)
      << "a folder without game files changes nothing";
}

TEST_F(SimProgramTest, AnAnimationEventNoBehaviourAnswersStopsTheRunWhenItsSceneIsBuilt) {
  std::filesystem::create_directories(dir_ / "mods/anim/player");
  std::string clips = Read(KORVANE_SOURCE_DIR "/content/anim/player/units.json");
  // The quotes are part of the search, so a longer name that contains Shoot is not hit. They also
  // make it 7 characters to replace, and the first match alone is changed.
  const size_t at = clips.find("\"Shoot\"");
  // Also catches a source file that could not be read, which arrives as an empty string.
  ASSERT_NE(at, std::string::npos);
  clips.replace(at, 7, "\"Shot\"");
  std::ofstream(dir_ / "mods/anim/player/units.json") << clips;
  const Outcome o = Sim("--content '" + (dir_ / "mods").string() + "'", "scene load 1\n");
  EXPECT_EQ(o.exitCode, 2);
  // The leading 1 is the script line: the fault comes up when `scene load 1` builds the scene, not
  // when the event would be played.
  EXPECT_NE(o.err.find("1: animation clip \""), std::string::npos) << o.err;
  EXPECT_NE(o.err.find("its event \"Shot\" at 0.5 s reaches no method"), std::string::npos)
      << o.err;
}

TEST_F(SimProgramTest, BadOptionsExitWith2NamingTheOption) {
  // Covers values that a loose parser would let through: a sign on an unsigned seed, a third part
  // after the size, 16385 as one above the largest side, and nan, which fails no plain comparison
  // with a limit. The last two cases are an option with no value and a script that does not exist.
  const std::pair<std::string, std::string> cases[] = {
      {"--seed abc", "--seed"},
      {"--seed -5", "--seed"},
      {"--size 1280", "--size"},
      {"--size 0x720", "--size"},
      {"--size 1280x720x3", "--size"},
      {"--size 32768x32769", "each side from 1 to 16384"},
      {"--size 16385x720", "--size"},
      {"campaign --battle-seconds 1e300", "--battle-seconds"},
      {"campaign --battle-seconds nan", "--battle-seconds"},
      {"campaign --battle-seconds 0", "--battle-seconds"},
      {"--content " + (dir_ / "absent").string(), "--content"},
      {"--bogus", "--bogus"},
      {"--settings", "--settings"},
      {(dir_ / "absent.scn").string(), "absent.scn"},
  };
  for (const auto& [args, named] : cases) {
    SCOPED_TRACE(args);
    const Outcome o = Sim(args);
    EXPECT_EQ(o.exitCode, 2);
    EXPECT_NE(o.err.find(named), std::string::npos) << o.err;
    // Nothing on standard output means the run was refused before a command could print.
    EXPECT_EQ(o.out, "");
  }
}

}  // namespace
}  // namespace korvane
