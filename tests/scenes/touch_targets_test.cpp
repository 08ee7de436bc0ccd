// Every control a finger can press, on each screen of the game, from the layout at a phone's
// 844x390 page and at 1280x720: at least 44 px on its short side, at least 8 px from its
// neighbours and nowhere in the screen's outer 2 %. Both screens are measured in CSS pixels (the
// layout scales with the screen, so a phone's device pixels give the same figures divided by
// its ratio).
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "battle/drag_handeler.h"
#include "battle/game_manager.h"
#include "menu/menu.h"
#include "menu/progress_panel.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/settings_store.h"
#include "platform/ui_elements.h"
#include "platform/ui_events.h"
#include "platform/world.h"
#include "scenes/battle_scene.h"
#include "scenes/game_scenes.h"
#include "scenes/menu_scene.h"

namespace korvane {
namespace {

struct Target {
  std::string name;
  float left, bottom, right, top;
  bool scrolls;  // on a scroll view's content, which the finger moves past the screen's edges
};

bool OnScrolledContent(const GameObject* o) {
  for (const GameObject* p = o->parent(); p; p = p->parent())
    if (p->GetComponent<ScrollRect>()) return true;
  return false;
}

// The controls that take a press now: a button or a drag handle that is the frontmost target
// at its own centre. Whole-screen catchers (the title's "tap anywhere") are not targets.
std::vector<Target> Pressable(Engine& engine) {
  const float w = static_cast<float>(engine.camera().pixelWidth());
  const float h = static_cast<float>(engine.camera().pixelHeight());
  std::vector<Target> found;
  for (GameObject* o : engine.world().objects()) {
    if (o->destroyed() || !o->activeInHierarchy() || !o->inScreenSpace()) continue;
    if (!o->GetComponent<Button>() && !o->GetComponent<DragHandeler>()) continue;
    Target t{o->name, 0, 0, 0, 0, OnScrolledContent(o)};
    o->GetComponent<RectTransform>()->ScreenRect(t.left, t.bottom, t.right, t.top);
    if (t.right <= 0 || t.left >= w || t.top <= 0 || t.bottom >= h) continue;  // out of view
    if (t.right - t.left >= 0.9f * w && t.top - t.bottom >= 0.9f * h) continue;
    const Vec2 centre{(t.left + t.right) / 2, (t.bottom + t.top) / 2};
    bool front = false;
    for (GameObject* hit = engine.ui().HitTest(centre, engine.world()); hit && !front;
         hit = hit->parent())
      front = hit == o;
    if (front) found.push_back(t);
  }
  return found;
}

void ExpectFingerSized(Engine& engine, const std::string& screen) {
  SCOPED_TRACE(screen);
  const float w = static_cast<float>(engine.camera().pixelWidth());
  const float h = static_cast<float>(engine.camera().pixelHeight());
  const std::vector<Target> targets = Pressable(engine);
  EXPECT_FALSE(targets.empty());
  for (const Target& t : targets) {
    EXPECT_GE(std::min(t.right - t.left, t.top - t.bottom), 44) << t.name;
    EXPECT_TRUE(t.scrolls || (t.left >= 0.02f * w && t.right <= 0.98f * w &&
                              t.bottom >= 0.02f * h && t.top <= 0.98f * h))
        << t.name << " lies in the outer 2 %: " << t.left << ", " << t.bottom << " to " << t.right
        << ", " << t.top;
  }
  for (size_t i = 0; i < targets.size(); ++i)
    for (size_t j = i + 1; j < targets.size(); ++j) {
      const Target &a = targets[i], &b = targets[j];
      const float gap =
          std::max({b.left - a.right, a.left - b.right, b.bottom - a.top, a.bottom - b.top});
      EXPECT_GE(gap, 8) << a.name << " and " << b.name;
    }
}

std::unique_ptr<Engine> Game(int width, int height, int tutorial) {
  EngineDef def;
  def.screenWidth = width;
  def.screenHeight = height;
  def.store = std::make_unique<MemorySettingsStore>();
  def.store->SetInt("Tutorial", tutorial);
  def.store->SetInt("coin", 5000);
  def.store->SetInt("level", 19);  // every marker of the map open, side by side
  auto engine = std::make_unique<Engine>(std::move(def));
  RegisterGameScenes(*engine, {KORVANE_SOURCE_DIR "/content"});
  return engine;
}

Menu& MenuOf(Engine& engine) {
  for (GameObject* o : engine.world().objects())
    if (auto* m = o->GetComponent<Menu>()) return *m;
  throw std::runtime_error("no menu");
}

void Frames(Engine& engine, int n) {
  for (int i = 0; i < n; ++i) engine.Frame();
}

struct Screen {
  const char* name;
  std::function<void(Menu&)> open;
};

TEST(TouchTargets, EveryMenuScreenHasFingerSizedControlsApartAndOffTheEdge) {
  const Screen screens[] = {
      {"main buttons", [](Menu&) {}},
      {"map", [](Menu& m) { m.ToLevelSelect(); }},
      {"briefing",
       [](Menu& m) {
         m.ToLevelSelect();
         m.SelectLevel(0);
       }},
      {"upgrades", [](Menu& m) { m.ArmyUpgrade(); }},
      {"heroes", [](Menu& m) { m.HeroUpgrade(); }},
      {"credits", [](Menu& m) { m.ToCredit(); }},
      {"import board",
       [](Menu& m) {
         m.ToCredit();
         for (GameObject* o : Engine::Get().world().objects())
           if (auto* panel = o->GetComponent<ProgressPanel>()) panel->StartImport();
       }},
      {"erase notice", [](Menu&) { Engine::Get().input().QueueKey("D"); }},
      {"campaign end",
       [](Menu& m) {
         m.ToLevelSelect();
         for (GameObject* o : Engine::Get().world().objects())
           if (o->name == "CampaignEndShade") o->SetActive(true);
       }},
  };
  for (auto [width, height] : {std::pair{844, 390}, {1280, 720}})
    for (const Screen& screen : screens) {
      auto engine = Game(width, height, 1);
      engine->LoadSceneNow(kMenuSceneIndex);
      Frames(*engine, 2);
      const Vec2 anywhere{static_cast<float>(width) / 2, static_cast<float>(height) / 2};
      engine->input().QueuePointer({PointerEvent::Kind::Down, anywhere});
      engine->Frame();
      engine->input().QueuePointer({PointerEvent::Kind::Up, anywhere});
      Frames(*engine, 2);  // past the title notice
      screen.open(MenuOf(*engine));
      Frames(*engine, 90);  // the slide-in panels are in place
      ExpectFingerSized(*engine, screen.name + (" at " + std::to_string(width)));
    }
}

TEST(TouchTargets, EveryBattleScreenHasFingerSizedControlsApartAndOffTheEdge) {
  struct BattleScreen {
    const char* name;
    int tutorial;
    std::function<void(GameManager&)> open;
  };
  const BattleScreen screens[] = {
      {"tutorial", 0, [](GameManager&) {}},
      {"field", 1, [](GameManager&) {}},
      {"pause", 1, [](GameManager& gm) { gm.Pause(0); }},
      {"end notice", 1, [](GameManager& gm) { gm.finishGameNotice->SetActive(true); }},
  };
  for (auto [width, height] : {std::pair{844, 390}, {1280, 720}})
    for (const BattleScreen& screen : screens) {
      auto engine = Game(width, height, screen.tutorial);
      Menu::level = 0;
      engine->LoadSceneNow(kBattleSceneIndex);
      Frames(*engine, 2);
      screen.open(*GameManager::instance);
      Frames(*engine, 2);
      ExpectFingerSized(*engine, screen.name + (" at " + std::to_string(width)));
    }
  Menu::level = 0;
}

}  // namespace
}  // namespace korvane
