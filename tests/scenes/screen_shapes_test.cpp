// The menu and the battle's tutorial on screens of other shapes than 16:9: nothing of the
// layout falls off the screen, and backdrops and press-taking shades reach every edge.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "menu/menu.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/host/draw_list.h"
#include "platform/settings_store.h"
#include "platform/ui_elements.h"
#include "platform/world.h"
#include "scenes/battle_scene.h"
#include "scenes/game_scenes.h"

namespace korvane {
namespace {

// Loads the menu and the battle at several pixel sizes and compares the screen rectangles of named
// objects with the screen's bounds. Screen builds an engine on in-memory settings, the test loads
// a scene, and only then can RectOf find objects in the world. The second test also runs frames
// and reads the draw list, where a later item paints over an earlier one. Menu::level is static
// and outlives each engine, so the first test sets it before loading the battle and puts it back
// at the end.
struct Rect {
  float left, bottom, right, top;
};

// The first object of that name not yet destroyed wins. A missing name gives an all-zero
// rectangle, which would pass the inside check below, so the failure recorded here is what reports
// it.
Rect RectOf(Engine& engine, std::string_view name) {
  for (GameObject* o : engine.world().objects())
    if (o->name == name && !o->destroyed()) {
      Rect r{};
      o->GetComponent<RectTransform>()->ScreenRect(r.left, r.bottom, r.right, r.top);
      return r;
    }
  ADD_FAILURE() << "no " << name;
  return {};
}

std::unique_ptr<Engine> Screen(int width, int height, int tutorial) {
  EngineDef def;
  def.screenWidth = width;
  def.screenHeight = height;
  def.store = std::make_unique<MemorySettingsStore>();
  // Settings go in before the move, which leaves def.store empty.
  def.store->SetInt("Tutorial", tutorial);
  auto engine = std::make_unique<Engine>(std::move(def));
  RegisterGameScenes(*engine, {KORVANE_SOURCE_DIR "/content"});
  return engine;
}

TEST(ScreenShapes, TheLayoutStaysOnScreenAndCoversReachEveryEdge) {
  for (auto [width, height] : {std::pair{1280, 720}, {1024, 768}, {2400, 1080}, {2000, 1500}}) {
    SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
    // Half a pixel of slack absorbs rounding: on a 1024 wide screen a right edge at 1024.4 is
    // still inside, and one at 1023.6 still covers.
    const float w = static_cast<float>(width), h = static_cast<float>(height), slack = 0.5f;
    auto inside = [&](Rect r) {
      return r.left >= -slack && r.bottom >= -slack && r.right <= w + slack && r.top <= h + slack;
    };
    auto covers = [&](Rect r) {
      return r.left <= slack && r.bottom <= slack && r.right >= w - slack && r.top >= h - slack;
    };

    auto engine = Screen(width, height, 0);
    engine->LoadSceneNow(0);
    for (const char* corner : {"CoinsText", "CoinIcon", "Title"})
      EXPECT_TRUE(inside(RectOf(*engine, corner))) << corner;
    for (const char* cover :
         {"Backdrop", "TitleNotice", "Loadingscreen", "LoadingPicture", "Sea", "TransparentPanel"})
      EXPECT_TRUE(covers(RectOf(*engine, cover))) << cover;

    Menu::level = 0;
    engine->LoadSceneNow(kBattleSceneIndex);
    EXPECT_TRUE(covers(RectOf(*engine, "Tutorial")))
        << "the tutorial's shade takes presses anywhere";
  }
  Menu::level = 0;
}

// In the shops the balance stays in view: at the screen's top edge, drawn after everything
// that overlaps it (the panels, their close buttons and the shade behind them).
TEST(ScreenShapes, TheCoinBalanceShowsAboveEveryShopPanel) {
  for (auto [width, height] : {std::pair{1280, 720}, {1024, 768}, {844, 390}})
    for (const char* shop : {"ArmyUpgrade", "HeroUpgrade"}) {
      SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height) + " " + shop);
      auto engine = Screen(width, height, 1);
      engine->store().SetInt("coin", 4321);
      engine->LoadSceneNow(0);
      Menu& menu = *engine->world().Find("Menu")->GetComponent<Menu>();
      // The std::string makes this compare characters; two plain char pointers would compare
      // addresses.
      std::string(shop) == "ArmyUpgrade" ? menu.ArmyUpgrade() : menu.HeroUpgrade();
      // Sixty frames bring the panel into place, and the draw list read below comes from the last
      // of them.
      for (int i = 0; i < 60; ++i) engine->Frame();
      const Rect coins = RectOf(*engine, "CoinsText");
      EXPECT_GE(coins.top, static_cast<float>(height) * 0.9f) << "the balance keeps to the top";
      const std::vector<DrawItem>& items = engine->drawList().items();
      const auto text = std::find_if(items.begin(), items.end(), [](const DrawItem& item) {
        return item.kind == DrawItem::Kind::Text && item.text == "4321";
      });
      ASSERT_NE(text, items.end());
      for (auto later = text + 1; later != items.end(); ++later) {
        // x and y are an item's centre, and a width or height may be negative, hence fabs.
        // Touching edges count as apart: an item at x 600 with width -200 ends at 700, clear of a
        // balance starting there.
        const bool apart = later->x + std::fabs(later->width) / 2 <= coins.left ||
                           later->x - std::fabs(later->width) / 2 >= coins.right ||
                           later->y + std::fabs(later->height) / 2 <= coins.bottom ||
                           later->y - std::fabs(later->height) / 2 >= coins.top;
        // An overlapping item is excused if it is text or fully transparent.
        EXPECT_TRUE(apart || later->kind == DrawItem::Kind::Text || later->color.a == 0)
            << (later->picture ? later->picture->name : "a plain rectangle")
            << " covers the balance";
      }
    }
}

}  // namespace
}  // namespace korvane
