// The game played by keys and a gamepad alone, at a phone's 844x390 and at 1280x720: the focus
// walks from the title through the map and the briefing into a battle, the cursor deploys a
// card there, the pause panel opens and closes, and the shops buy, with no pointer at all.
#include "platform/key_focus.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

#include "battle/drag_handeler.h"
#include "battle/game_manager.h"
#include "menu/challenge.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/scene_manager.h"
#include "platform/settings_store.h"
#include "platform/ui_elements.h"
#include "platform/world.h"
#include "scenes/battle_scene.h"
#include "scenes/game_scenes.h"
#include "scenes/menu_scene.h"
#include "units/player_controller.h"

namespace korvane {
namespace {

class KeyPlay : public ::testing::TestWithParam<std::pair<int, int>> {
 protected:
  void SetUp() override {
    EngineDef def;
    def.screenWidth = GetParam().first;
    def.screenHeight = GetParam().second;
    def.store = std::make_unique<MemorySettingsStore>();
    def.store->SetInt("Tutorial", 1);
    def.store->SetInt("coin", 5000);
    def.store->SetInt("level", 19);  // every level open: the map runs past the screen
    engine_ = std::make_unique<Engine>(std::move(def));
    RegisterGameScenes(*engine_, {KORVANE_SOURCE_DIR "/content"});
    engine_->LoadSceneNow(kMenuSceneIndex);
    Frames(3);
  }
  void TearDown() override { Challenge::level = -1; }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine_->Frame();
  }
  void Key(const std::string& name, int settle = 1) {
    engine_->input().QueueKey(name);
    Frames(settle);
  }

  KeyFocus& Focus() {
    for (GameObject* o : engine_->world().objects())
      if (auto* f = o->GetComponent<KeyFocus>(); f && !o->destroyed()) return *f;
    throw std::runtime_error("no key focus");
  }
  std::string FocusedName() {
    const GameObject* on = Focus().focused();
    return on ? on->name : "(none)";
  }

  // Tabs until the focus is on a control that `wanted` accepts; false after a full round.
  bool TabTo(const std::function<bool(const GameObject&)>& wanted) {
    for (int i = 0; i < 40; ++i) {
      if (const GameObject* on = Focus().focused(); on && wanted(*on)) return true;
      Key("tab");
    }
    return false;
  }
  bool TabTo(const std::string& name) {
    return TabTo([&](const GameObject& o) { return o.name == name; });
  }
  void Press(const std::string& name, int settle = 60) {
    ASSERT_TRUE(TabTo(name)) << name << " never took the focus; last " << FocusedName();
    Key("enter", settle);
  }

  int Coins() { return engine_->store().GetInt("coin"); }

  int UnitsOut() {
    int n = 0;
    for (GameObject* o : engine_->world().objects())
      if (o->GetComponent<PlayerController>() && !o->isTemplate() && o->activeInHierarchy()) ++n;
    return n;
  }

  std::unique_ptr<Engine> engine_;
};

TEST_P(KeyPlay, TitleToMapToBriefingToBattleAndACardDeployedByTheCursor) {
  EXPECT_FALSE(Focus().showing()) << "no focus shows before a key";
  Key("enter", 5);  // the title's "tap anywhere"
  EXPECT_TRUE(Focus().showing());
  Press("PlayButton");
  Press("Marker1");
  Press("BattleButton", 1);
  for (int i = 0; i < 600 && engine_->scenes().currentIndex() != kBattleSceneIndex; ++i) Frames(1);
  ASSERT_EQ(engine_->scenes().currentIndex(), kBattleSceneIndex);
  Frames(4 * 60);  // past the countdown, with mana for a card

  KeyFocus& focus = Focus();
  Key("tab");
  ASSERT_TRUE(TabTo([](const GameObject& o) { return o.GetComponent<DragHandeler>() != nullptr; }))
      << "no card took the focus";
  const int before = UnitsOut();
  Key("space");
  EXPECT_TRUE(focus.grabbing());
  const float height = static_cast<float>(GetParam().second);
  for (int i = 0; i < 40 && focus.cursorPoint().y < 0.45f * height; ++i) Key("up");
  Key("space", 2);
  EXPECT_FALSE(focus.grabbing());
  EXPECT_EQ(UnitsOut(), before + 1) << "the card dropped at the cursor deploys one unit";

  Key("escape", 2);
  ASSERT_TRUE(GameManager::instance->pausePanel->activeSelf());
  EXPECT_EQ(engine_->time().timeScale, 0);
  Press("resume", 2);
  EXPECT_FALSE(GameManager::instance->pausePanel->activeSelf());
  EXPECT_GT(engine_->time().timeScale, 0);
}

// The map's bestiary and a briefing's challenge, by keys alone.
TEST_P(KeyPlay, TheBestiaryAndAChallengeOpenByKeys) {
  engine_->store().SetInt("stars1", 3);
  engine_->store().SetInt("metboss", 1);
  Key("enter", 5);
  Press("PlayButton");
  Press("BestiaryButton", 2);
  Press("BestiaryEntry3", 2);
  EXPECT_EQ(engine_->world().Find("BestiaryName")->GetComponent<Text>()->text, "Boss");
  Key("escape", 2);
  EXPECT_EQ(engine_->world().Find("BestiaryPanel"), nullptr) << "put away";
  Press("Marker1");
  Press("ChallengeButton", 1);
  for (int i = 0; i < 600 && engine_->scenes().currentIndex() != kBattleSceneIndex; ++i) Frames(1);
  ASSERT_EQ(engine_->scenes().currentIndex(), kBattleSceneIndex);
  Frames(2);
  EXPECT_EQ(engine_->world().Find("levelText")->GetComponent<Text>()->text, "Challenge 2");
}

TEST_P(KeyPlay, TheShopsBuyByKeysAndTheGamepadAndAPointerPressHidesTheFocus) {
  Key("enter", 5);
  Press("UpgradesButton");
  const int coins = Coins();
  Press("UpgradeButton", 5);
  EXPECT_LT(Coins(), coins) << "an upgrade was bought";
  Key("escape", 60);  // backs out of the shop: the title's buttons take the focus again
  ASSERT_TRUE(TabTo("HeroesButton"));
  // The gamepad: the d-pad moves as the arrows do, A presses as Enter does, B backs out.
  Key(std::string(KeyFocus::KeyOfPadButton("a")), 60);
  EXPECT_TRUE(TabTo("SelectHero1")) << "the heroes' shop is open";
  Key(std::string(KeyFocus::KeyOfPadButton("dpleft")));
  EXPECT_EQ(FocusedName(), "SelectHero0");
  engine_->input().SetStick({0.9f, 0});  // a flick of the stick moves the focus once
  Frames(5);
  engine_->input().SetStick({0, 0});
  Frames(1);
  EXPECT_EQ(FocusedName(), "SelectHero1");
  Key(std::string(KeyFocus::KeyOfPadButton("b")), 60);
  EXPECT_TRUE(TabTo("UpgradesButton")) << "the heroes' shop closed";
  EXPECT_TRUE(Focus().showing());

  const GameObject* ring = Focus().ring;
  ASSERT_TRUE(ring->activeSelf()) << "the focus is drawn";
  float l, b, r, t, rl, rb, rr, rt;
  Focus().focused()->GetComponent<RectTransform>()->ScreenRect(l, b, r, t);
  ring->child(0)->GetComponent<RectTransform>()->ScreenRect(rl, rb, rr, rt);  // its bottom edge
  EXPECT_TRUE(rl <= l && rr >= r && rt <= b + 1) << "the ring's bottom edge lies under the control";

  engine_->input().QueuePointer({PointerEvent::Kind::Down, {1, 1}});
  engine_->input().QueuePointer({PointerEvent::Kind::Up, {1, 1}});
  Frames(1);
  EXPECT_FALSE(Focus().showing());
  EXPECT_EQ(Focus().focused(), nullptr);
  EXPECT_FALSE(ring->activeSelf());
}

// With every level open the map runs past the screen: a marker out of sight still takes the
// focus, and the map scrolls it into view as a finger's drag would.
TEST_P(KeyPlay, FocusOnAMarkerOutOfSightScrollsTheMapToIt) {
  Key("enter", 5);
  Press("PlayButton");
  // The map's sight: its scroll view, within the screen.
  float vl, vb, vr, vt;
  engine_->world().Find("MapView")->GetComponent<RectTransform>()->ScreenRect(vl, vb, vr, vt);
  vl = std::max(vl, 0.0f), vb = std::max(vb, 0.0f);
  vr = std::min(vr, static_cast<float>(GetParam().first));
  vt = std::min(vt, static_cast<float>(GetParam().second));
  bool wentOutOfSight = false;
  for (int i = 0; i < 20; ++i) {
    const std::string marker = "Marker" + std::to_string(i);
    const auto* rect = engine_->world().Find(marker)->GetComponent<RectTransform>();
    float l, b, r, t;
    rect->ScreenRect(l, b, r, t);
    wentOutOfSight |= l < vl - 1 || r > vr + 1;
    ASSERT_TRUE(TabTo(marker)) << marker;
    rect->ScreenRect(l, b, r, t);
    EXPECT_TRUE(l > vl - 1 && r < vr + 1 && b > vb - 1 && t < vt + 1) << marker << " is in sight";
  }
  EXPECT_TRUE(wentOutOfSight) << "some marker lay past the screen before its focus";
  Key("enter", 60);
  EXPECT_TRUE(TabTo("BattleButton")) << "the last marker's briefing opened";
}

INSTANTIATE_TEST_SUITE_P(Screens, KeyPlay,
                         ::testing::Values(std::pair{1280, 720}, std::pair{844, 390}),
                         [](const auto& info) {
                           return std::to_string(info.param.first) + "x" +
                                  std::to_string(info.param.second);
                         });

}  // namespace
}  // namespace korvane
