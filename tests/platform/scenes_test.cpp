// Scenes: loads by name, by index and of the current scene again at the end of the frame,
// persistent objects and class-wide values across a change, and the asynchronous load.
#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>

#include "platform/class_builder.h"
#include "platform/class_info.h"
#include "platform/scene_manager.h"
#include "platform/world.h"
#include "probe.h"

using korvane::GameObject;

namespace {

// Holds a class-wide value as the game's classes do (the chosen level lives in one).
class Chooser : public korvane::Behaviour {
  KORVANE_CLASS(Chooser)
 public:
  // Belongs to the class and not to an object, so destroying a scene's objects leaves it alone.
  static int level;
};
int Chooser::level = 0;

}  // namespace

// Registering the value makes it reachable by name through the class description, which the
// persistence test reads back.
KORVANE_DEFINE_CLASS(Chooser) {
  KORVANE_STATIC(c, level);
}

namespace {

class ScenesTest : public EngineTest {
 protected:
  // Scene 0 is the menu and scene 1 the battle, each with one quiet probe named after it. The
  // first load happens here, and its count and lines are cleared, so the tests see only their own
  // loads.
  ScenesTest() {
    for (int i = 0; i < 2; ++i) {
      const std::string name = i == 0 ? "Menu" : "Battle";
      // The name is captured by value because the builder runs long after this loop's string is
      // gone.
      engine.scenes().Register(i, name, [this, name] {
        ++builds[name];
        AddProbe(world(), name)->quiet = true;
      });
    }
    engine.LoadSceneNow(0);
    builds.clear();
    Journal().clear();
  }
  std::map<std::string, int> builds;
};

TEST_F(ScenesTest, LoadsTakeEffectAtTheEndOfTheFrame) {
  struct Case {
    const char* what;
    std::function<void()> load;
    std::string scene;
  };
  const Case cases[] = {
      {"by name", [&] { engine.scenes().Load("Battle"); }, "Battle"},
      {"by index", [&] { engine.scenes().Load(1); }, "Battle"},
      {"the current scene again", [&] { engine.scenes().ReloadCurrent(); }, "Menu"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The case before may have ended in the battle, so each one starts from a freshly built menu.
    engine.LoadSceneNow(0);
    builds.clear();
    Journal().clear();
    GameObject* old = world().Find("Menu");
    // The action sits on the old menu's probe only. A menu built by the reload has none, so it
    // does not ask for another load.
    old->GetComponent<Probe>()->onFrame = [&](Probe& p) {
      c.load();
      p.Invoke(KORVANE_METHOD_NAME(Probe::Tick),
               0);  // the rest of the frame still runs in the old scene
      EXPECT_EQ(engine.scenes().currentName(), "Menu");
    };

    engine.Frame();
    EXPECT_EQ(engine.scenes().currentName(), c.scene);
    EXPECT_EQ(builds[c.scene], 1);
    // The tick comes before the deactivation, which shows that the timed calls of the frame ran
    // before the scene was changed.
    EXPECT_EQ(Journal(), (Lines{"Menu.Tick", "Menu.deactivate", c.scene + ".create",
                                c.scene + ".activate", c.scene + ".start"}));
    EXPECT_EQ(engine.world().objects().size(), 2u)
        << "the template shelf and the new scene's object";
  }
}

// The menu tells a first start from a return from a battle by the scene it replaces.
TEST_F(ScenesTest, ASceneBeingBuiltKnowsTheSceneItReplaces) {
  EXPECT_EQ(engine.scenes().previousIndex(), -1) << "the first scene replaces none";
  std::vector<int> seen;
  // Registers index 1 again, so this builder takes the place of the fixture's.
  engine.scenes().Register(1, "Battle", [&] {
    seen.push_back(engine.scenes().previousIndex());
    AddProbe(world(), "Battle")->quiet = true;
  });
  engine.scenes().Load(1);
  engine.Frame();
  engine.scenes().ReloadCurrent();
  engine.Frame();
  engine.scenes().Load("Castle");  // refused: nothing is replaced
  engine.Frame();
  // The battle is built twice: first over the menu (0), then over itself by the reload (1). The
  // refused load adds no entry and leaves the previous index at 1.
  EXPECT_EQ(seen, (std::vector<int>{0, 1}));
  EXPECT_EQ(engine.scenes().previousIndex(), 1);
}

// A refused load must not fall back to building the current scene again, hence the count of 0 for
// the menu.
TEST_F(ScenesTest, UnknownSceneIsLoggedAndIgnored) {
  engine.scenes().Load("Castle");
  engine.scenes().Load(7);
  engine.Frame();
  EXPECT_EQ(engine.scenes().currentName(), "Menu");
  EXPECT_EQ(builds["Menu"], 0);
  EXPECT_EQ(korvane::Log::Lines(), (Lines{"scene load: no scene is named \"Castle\"",
                                          "scene load: no scene has build index 7"}));
}

TEST_F(ScenesTest, PersistentObjectsAndClassWideValuesSurviveASceneChange) {
  Probe* keeper = AddProbe(world(), "Music");
  AddProbe(world(), "Speaker", keeper->gameObject());
  keeper->quiet = true;
  keeper->InvokeRepeating(KORVANE_METHOD_NAME(Probe::Tick), 0.1f, 0.1f);
  // Only the child is passed, yet parent and child must both survive, as a child cannot outlive
  // the root it hangs from.
  world().MarkPersistent(keeper->gameObject()->child(0));  // marks its root
  Chooser::level = 7;
  Journal().clear();

  // Two changes in a row: the reload at the end of the first frame, the battle at the end of the
  // next.
  engine.scenes().ReloadCurrent();
  Frames(1);
  engine.scenes().Load("Battle");
  Frames(12);
  EXPECT_EQ(engine.scenes().currentName(), "Battle");
  EXPECT_EQ(world().Find("Music"), keeper->gameObject());
  EXPECT_EQ(keeper->gameObject()->FindChild("Speaker")->GetComponent<Probe>()->label, "Speaker");
  EXPECT_EQ(world().Find("Menu"), nullptr);
  // A tenth of a second is six frames, so of the 13 frames run (0 to 12) the calls fall in 6 and
  // 12. A timer restarted by a scene change would give fewer.
  EXPECT_EQ(keeper->tickFrames.size(), 2u) << "its timed calls go on";
  // The journal was cleared after the object was made, so a create line here would mean it was
  // built a second time.
  EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "Music.create"), 0);
  EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "Music.deactivate"), 0);

  const korvane::StaticInfo* level = Chooser::StaticClass().FindStatic("level");
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(level->get(), 7);
}

TEST_F(ScenesTest, AsyncLoadHoldsAtExactlyPointNineUntilActivationIsAllowed) {
  korvane::AsyncLoad* load = engine.scenes().LoadAsync(1);
  ASSERT_NE(load, nullptr);
  load->allowSceneActivation = false;

  int framesBelow = 0;
  float last = 0;
  while (load->progress() < 0.9f) {
    engine.Frame();
    EXPECT_GE(load->progress(), last);
    last = load->progress();
    // Adds one for each frame that ends still below the hold; the limit after it stops a load that
    // makes no progress from hanging the test.
    framesBelow += load->progress() < 0.9f;
    ASSERT_LT(framesBelow, 100);
  }
  EXPECT_GE(framesBelow, 3) << "progress is reported over several frames";
  for (int i = 0; i < 100; ++i) {
    engine.Frame();
    // Compared exactly, because a value just under 0.9f would keep a loop like the one above
    // waiting for ever.
    ASSERT_EQ(load->progress(), 0.9f);
    ASSERT_FALSE(load->isDone());
  }
  EXPECT_EQ(engine.scenes().currentName(), "Menu");
  EXPECT_EQ(builds["Battle"], 0);

  load->allowSceneActivation = true;
  engine.Frame();
  EXPECT_EQ(engine.scenes().currentName(), "Battle");
  EXPECT_TRUE(load->isDone()) << "a persistent loader may poll the handle across the switch";
  EXPECT_EQ(load->progress(), 1.0f);
  // The held frames left no lines: the old scene stays active until the switch, and is taken down
  // before the new one is built.
  EXPECT_EQ(Journal(),
            (Lines{"Menu.deactivate", "Battle.create", "Battle.activate", "Battle.start"}));
}

}  // namespace
