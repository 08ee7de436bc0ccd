// Every control a finger can press, on each screen of the game, from the layout at a phone's
// 844x390 page and at 1280x720: at least 44 px on its short side, at least 8 px from its
// neighbours (so no two overlap), nowhere in the screen's outer 2 %, and covered by nothing at
// any point of its face. Both screens are measured in CSS pixels (the layout scales with the
// screen, so a phone's device pixels give the same figures divided by its ratio).
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "battle/drag_handeler.h"
#include "battle/game_manager.h"
#include "battle/speed_switch.h"
#include "battle/ui_manager.h"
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
  const GameObject* object;
};

bool OnScrolledContent(const GameObject* o) {
  for (const GameObject* p = o->parent(); p; p = p->parent())
    if (p->GetComponent<ScrollRect>()) return true;
  return false;
}

bool Within(const GameObject* o, const GameObject* ancestor) {
  for (; o; o = o->parent())
    if (o == ancestor) return true;
  return false;
}

bool WholeScreen(const GameObject* o, float w, float h) {
  const auto* rect = o->GetComponent<RectTransform>();
  if (!rect) return false;
  float l, b, r, t;
  rect->ScreenRect(l, b, r, t);
  return r - l >= 0.9f * w && t - b >= 0.9f * h;
}

// The control a press on `o` goes to: it or its nearest ancestor with a button or a drag
// handle. Whole-screen catchers (a shade that closes its panel, the title's "tap anywhere") are
// no controls of their own.
const GameObject* ControlOf(const GameObject* o, float w, float h) {
  for (; o; o = o->parent())
    if (o->GetComponent<Button>() || o->GetComponent<DragHandeler>())
      return WholeScreen(o, w, h) ? nullptr : o;
  return nullptr;
}

// What lies in front of `o` at a point, front first; `reached` says whether `o` takes presses
// there once those are out of the way.
std::vector<const GameObject*> InFront(Engine& engine, Vec2 at, const GameObject* o,
                                       bool& reached) {
  std::vector<std::pair<Image*, bool>> peeled;
  std::vector<const GameObject*> over;
  GameObject* hit = engine.ui().HitTest(at, engine.world());
  for (; hit && !Within(hit, o); hit = engine.ui().HitTest(at, engine.world())) {
    over.push_back(hit);
    auto* image = hit->GetComponent<Image>();
    peeled.emplace_back(image, image->raycastTarget);
    image->raycastTarget = false;
  }
  reached = hit != nullptr;
  for (auto [image, was] : peeled) image->raycastTarget = was;
  return over;
}

// The controls shown: every button and drag handle in view that takes presses at its centre
// once the controls in front of it there are out of the way. One under a panel or a shade is
// not shown: the panel takes its presses, as it is meant to.
std::vector<Target> Shown(Engine& engine) {
  const float w = static_cast<float>(engine.camera().pixelWidth());
  const float h = static_cast<float>(engine.camera().pixelHeight());
  std::vector<Target> found;
  for (GameObject* o : engine.world().objects()) {
    if (o->destroyed() || !o->activeInHierarchy() || !o->inScreenSpace()) continue;
    if (!o->GetComponent<Button>() && !o->GetComponent<DragHandeler>()) continue;
    Target t{o->name, 0, 0, 0, 0, OnScrolledContent(o), o};
    o->GetComponent<RectTransform>()->ScreenRect(t.left, t.bottom, t.right, t.top);
    if (t.right <= 0 || t.left >= w || t.top <= 0 || t.bottom >= h) continue;  // out of view
    if (WholeScreen(o, w, h)) continue;
    bool reached = false;
    const std::vector<const GameObject*> over =
        InFront(engine, {(t.left + t.right) / 2, (t.bottom + t.top) / 2}, o, reached);
    if (reached && std::all_of(over.begin(), over.end(), [&](const GameObject* in) {
          return ControlOf(in, w, h) != nullptr;
        }))
      found.push_back(t);
  }
  return found;
}

// Another control that takes a press at points across the control's face (its part on the
// screen); null when none does.
const GameObject* CoverOf(Engine& engine, const Target& t, Vec2& where) {
  const float w = static_cast<float>(engine.camera().pixelWidth());
  const float h = static_cast<float>(engine.camera().pixelHeight());
  const float left = std::max(t.left, 0.0f), right = std::min(t.right, w);
  const float bottom = std::max(t.bottom, 0.0f), top = std::min(t.top, h);
  constexpr int kSteps = 8;
  for (int i = 0; i <= kSteps; ++i)
    for (int j = 0; j <= kSteps; ++j) {
      // One pixel in from the edges, which belong to the control's neighbour as much as to it.
      where = {left + 1 + (right - left - 2) * static_cast<float>(i) / kSteps,
               bottom + 1 + (top - bottom - 2) * static_cast<float>(j) / kSteps};
      const GameObject* other = ControlOf(engine.ui().HitTest(where, engine.world()), w, h);
      if (other && other != t.object && !Within(t.object, other)) return other;
    }
  return nullptr;
}

void ExpectFingerSized(Engine& engine, const std::string& screen) {
  SCOPED_TRACE(screen);
  const float w = static_cast<float>(engine.camera().pixelWidth());
  const float h = static_cast<float>(engine.camera().pixelHeight());
  const std::vector<Target> targets = Shown(engine);
  EXPECT_FALSE(targets.empty());
  for (const Target& t : targets) {
    EXPECT_GE(std::min(t.right - t.left, t.top - t.bottom), 44) << t.name;
    EXPECT_TRUE(t.scrolls || (t.left >= 0.02f * w && t.right <= 0.98f * w &&
                              t.bottom >= 0.02f * h && t.top <= 0.98f * h))
        << t.name << " lies in the outer 2 %: " << t.left << ", " << t.bottom << " to " << t.right
        << ", " << t.top;
    Vec2 where;
    if (const GameObject* cover = CoverOf(engine, t, where))
      ADD_FAILURE() << t.name << " is shown but " << cover->name << " takes its presses at "
                    << where.x << ", " << where.y;
  }
  for (size_t i = 0; i < targets.size(); ++i)
    for (size_t j = i + 1; j < targets.size(); ++j) {
      const Target &a = targets[i], &b = targets[j];
      const float gap =
          std::max({b.left - a.right, a.left - b.right, b.bottom - a.top, a.bottom - b.top});
      EXPECT_GE(gap, 0) << a.name << " and " << b.name << " overlap";
      EXPECT_GE(gap, 8) << a.name << " and " << b.name << " lie too close";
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
  def.store->SetInt("stars0", 3);  // the first level's briefing offers its challenge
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

Vec2 CentreOf(const char* name) {
  float l, b, r, t;
  Engine::Get().world().Find(name)->GetComponent<RectTransform>()->ScreenRect(l, b, r, t);
  return {(l + r) / 2, (b + t) / 2};
}

void Press(Vec2 at) {
  Engine& engine = Engine::Get();
  engine.input().QueuePointer({PointerEvent::Kind::Down, at});
  engine.Frame();
  engine.input().QueuePointer({PointerEvent::Kind::Up, at});
  engine.Frame();
}

void PressCentreOf(const char* name) {
  Press(CentreOf(name));
}

TEST(TouchTargets, EveryMenuScreenHasFingerSizedControlsApartAndOffTheEdge) {
  const Screen screens[] = {
      {"main buttons", [](Menu&) {}},
      {"map", [](Menu& m) { m.ToLevelSelect(); }},
      {"briefing",
       [](Menu& m) {
         m.ToLevelSelect();
         m.SelectLevel(0);
       }},
      {"bestiary",
       [](Menu& m) {
         m.ToLevelSelect();
         Frames(Engine::Get(), 2);
         PressCentreOf("BestiaryButton");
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
      {"settings", [](Menu&) { PressCentreOf("SettingsButton"); }},
      {"settings asking to erase",
       [](Menu&) {
         PressCentreOf("SettingsButton");
         PressCentreOf("EraseAsk");
       }},
      {"settings from the map",
       [](Menu& m) {
         m.ToLevelSelect();
         Frames(Engine::Get(), 30);
         PressCentreOf("MapSettings");
       }},
      {"achievements", [](Menu&) { PressCentreOf("AchievementsButton"); }},
      {"achievements from the map",
       [](Menu& m) {
         m.ToLevelSelect();
         Frames(Engine::Get(), 30);
         PressCentreOf("MapAchievements");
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
      {"field at 2x", 1, [](GameManager&) { PressCentreOf("speedSwitch"); }},
      {"settings from the pause panel", 1,
       [](GameManager&) {
         PressCentreOf("pause");
         PressCentreOf("settings");
       }},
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

// The 1x/2x switch answers a press anywhere on its face, and the music beside it stays on.
TEST(TouchTargets, TheSpeedSwitchAnswersAcrossItsFaceAndLeavesTheMusicAlone) {
  for (auto [width, height] : {std::pair{844, 390}, {1280, 720}}) {
    SCOPED_TRACE(std::to_string(width));
    auto engine = Game(width, height, 1);
    Menu::level = 0;
    engine->LoadSceneNow(kBattleSceneIndex);
    Frames(*engine, 2);
    const SpeedSwitch& speed = *engine->world().Find("speedSwitch")->GetComponent<SpeedSwitch>();
    const Picture* music = GameManager::instance->musicSpr[1];
    float l, b, r, t;
    engine->world().Find("speedSwitch")->GetComponent<RectTransform>()->ScreenRect(l, b, r, t);
    int presses = 0;
    for (auto [fx, fy] :
         {std::pair{0.5f, 0.5f}, {0.15f, 0.5f}, {0.85f, 0.5f}, {0.5f, 0.15f}, {0.5f, 0.85f}}) {
      Press({l + (r - l) * fx, b + (t - b) * fy});
      ++presses;
      EXPECT_EQ(speed.speed, presses % 2 ? 2 : 1) << fx << ", " << fy;
      EXPECT_EQ(UIManager::instance->music->sprite, music) << fx << ", " << fy;
    }
  }
  Menu::level = 0;
}

}  // namespace
}  // namespace korvane
