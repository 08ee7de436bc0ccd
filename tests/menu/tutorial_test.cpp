// The tutorial overlay as the battle scene holds it.
#include "menu/tutorial.h"

#include <gtest/gtest.h>

#include "app/common/content_dirs.h"
#include "backends/headless/headless_host.h"
#include "platform/assets.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/scene_manager.h"
#include "platform/settings_store.h"
#include "platform/ui_events.h"
#include "platform/words.h"
#include "platform/world.h"
#include "scenes/battle_scene.h"
#include "scenes/game_scenes.h"

namespace {

using korvane::GameObject;

// A scene holding only the overlay, built as the battle scene builds it.
class TutorialTest : public ::testing::Test {
 protected:
  // Scene 1 is registered here but built only when a load runs the lambda, so each test can set
  // the store and the time first. The lambda captures the fixture and must not be run after it is
  // gone.
  TutorialTest() : content(korvane::AssetsDef{korvane::DefaultContentDir(), {}}) {
    engine.scenes().Register(1, "Battle", [this] {
      korvane::BattleScene scene;
      scene.engine = &engine;
      scene.world = &engine.world();
      scene.content = &content;
      // The words are put in place before the overlay is built.
      engine.words().Use(content, korvane::kEnglish);
      korvane::BuildTutorial(scene);
    });
  }
  // Loading again replaces the scene's objects but keeps the engine's store and clock, which lets
  // a test play a second visit.
  void Build() { engine.LoadSceneNow(1); }
  // The walk over the world's objects also finds those that are switched off, which checks for
  // hidden pages depend on. It gives null for an unknown name, and Shown and Press need a name
  // that exists.
  GameObject* Named(const char* name) {
    for (GameObject* o : engine.world().objects())
      if (o->name == name) return o;
    return nullptr;
  }
  // An object under a switched-off parent counts as hidden, so closing the overlay hides its pages
  // as well.
  bool Shown(const char* name) { return Named(name)->activeInHierarchy(); }
  void Press(const char* name) { Named(name)->GetComponent<korvane::Button>()->Click(); }

  korvane::Engine engine;
  korvane::Assets content;
};

TEST_F(TutorialTest, FreshStoreShowsPageOneWithTimeFrozen) {
  Build();
  EXPECT_TRUE(Shown("Tutorial"));
  EXPECT_TRUE(Shown("TutorialPage1"));
  EXPECT_TRUE(Shown("TutorialNext"));
  EXPECT_FALSE(Shown("TutorialPage2"));
  EXPECT_FALSE(Shown("TutorialSkip"));
  EXPECT_EQ(engine.time().timeScale, 0);
  // A whole engine frame runs, and with the time scale at 0 the game clock must read exactly the
  // same after it.
  const auto before = engine.time().now();
  engine.Frame();
  EXPECT_EQ(engine.time().now(), before) << "the battle waits behind the tutorial";
}

TEST_F(TutorialTest, NextThenSkipClosesItForGood) {
  Build();
  Press("TutorialNext");
  EXPECT_FALSE(Shown("TutorialPage1"));
  EXPECT_FALSE(Shown("TutorialNext"));
  EXPECT_TRUE(Shown("TutorialPage2"));
  EXPECT_TRUE(Shown("TutorialSkip"));
  // Turning the page must not let time run; only closing the overlay does.
  EXPECT_EQ(engine.time().timeScale, 0);

  Press("TutorialSkip");
  EXPECT_EQ(engine.store().GetInt("Tutorial"), 1);
  EXPECT_EQ(engine.time().timeScale, 1);
  EXPECT_FALSE(Shown("Tutorial"));

  // The second build finds the value 1 that Skip stored, so it leaves the overlay hidden and does
  // not touch the time scale.
  Build();
  EXPECT_FALSE(Shown("Tutorial")) << "seen once, never again";
  EXPECT_EQ(engine.time().timeScale, 1);

  engine.store().DeleteAll();
  Build();
  EXPECT_TRUE(Shown("TutorialPage1")) << "an erased store shows it again";
  EXPECT_EQ(engine.time().timeScale, 0);
}

TEST_F(TutorialTest, AnyNonzeroStoredValueCountsAsSeen) {
  for (int stored : {1, 2, -1}) {
    SCOPED_TRACE(stored);
    engine.store().SetInt("Tutorial", stored);
    // Each pass starts from running time, so the value of 1 read afterwards shows that Build did
    // not freeze it.
    engine.time().timeScale = 1;
    Build();
    EXPECT_FALSE(Shown("Tutorial"));
    EXPECT_EQ(engine.time().timeScale, 1);
  }
}

TEST_F(TutorialTest, SkipResumesTimeWhateverItWasBefore) {
  // Build takes the scale from 0.5 to 0 and Skip sets it to 1: the earlier scale is not
  // remembered.
  engine.time().timeScale = 0.5f;
  Build();
  Press("TutorialNext");
  Press("TutorialSkip");
  EXPECT_EQ(engine.time().timeScale, 1);
}

TEST(BattleTutorial, TheFirstBattleWaitsBehindIt) {
  korvane::Engine engine;
  // Here the game's own scenes are registered instead of the fixture's small one, so this shows
  // that the real battle scene builds the overlay and freezes time on an empty store.
  korvane::RegisterGameScenes(engine, {korvane::DefaultContentDir()});
  engine.LoadSceneNow(1);
  const GameObject* overlay = engine.world().Find("Tutorial");
  // The checks below go through this pointer, so the test ends here if the overlay is not found.
  ASSERT_NE(overlay, nullptr);
  EXPECT_NE(overlay->GetComponent<korvane::Tutorial>(), nullptr);
  EXPECT_EQ(engine.time().timeScale, 0);
}

}  // namespace
