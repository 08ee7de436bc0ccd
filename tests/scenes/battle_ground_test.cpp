// Fighters stand on the drawn ground and no HUD plate hides one: on every level band and on
// screens of 4:3, 16:9, 19.5:9 and 21:9, the ground's top edge, read from the band's art as
// it is drawn, lies above every point where a fighter may stand or be dropped (enemies come in
// up to 80 % of the height, the battle band reaches 83.75 %, a card may be dropped up to
// 85 %), the front layer stays below the band, and every HUD picture keeps out of the band.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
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

constexpr const char* kAtlas = KORVANE_BINARY_DIR "/art/atlas.json";
constexpr float kHighestFoot = 0.85f;  // a card dropped just under the field's top
constexpr float kLowestFoot = 0.1625f;

// The ground's top edge in a band's rear picture, as a share of the picture's height from its
// top: the `y` of its element with id "ground-plane", drawn after the horizon so that nothing of
// the horizon shows below it.
float GroundFromTop(const std::string& picture) {
  std::ifstream file(std::string(KORVANE_SOURCE_DIR) + "/content/art/bg/" + picture + ".svg");
  std::stringstream text;
  text << file.rdbuf();
  const std::string svg = text.str();
  std::smatch height, element, top;
  EXPECT_TRUE(std::regex_search(svg, height, std::regex(R"re(<svg[^>]*\bheight="([0-9.]+)")re")));
  EXPECT_TRUE(std::regex_search(svg, element, std::regex(R"re(<[^>]*\bid="ground-plane"[^>]*>)re")))
      << picture << " names no ground";
  const std::string ground = element.str();
  EXPECT_TRUE(std::regex_search(ground, top, std::regex(R"re(\by="([0-9.]+)")re")));
  return std::stof(top[1]) / std::stof(height[1]);
}

const DrawItem* ItemOf(Engine& engine, const std::string& picture) {
  for (const DrawItem& item : engine.drawList().items())
    if (item.picture && item.picture->name == picture) return &item;
  ADD_FAILURE() << picture << " is not drawn";
  return nullptr;
}

bool Within(const GameObject* o, const GameObject* ancestor) {
  for (; o; o = o->parent())
    if (o == ancestor) return true;
  return false;
}

TEST(BattleGround, TheGroundHoldsEveryFootAndNoHudPlateOrFrontLayerReachesTheBand) {
  struct Shape {
    const char* name;
    int width, height;
  };
  const Shape shapes[] = {
      {"4:3", 1024, 768}, {"16:9", 1280, 720}, {"19.5:9", 1560, 720}, {"21:9", 1680, 720}};
  for (int band = 0; band < 4; ++band)
    for (const Shape& shape : shapes) {
      SCOPED_TRACE("band " + std::to_string(band) + " on " + shape.name);
      EngineDef def;
      def.screenWidth = shape.width;
      def.screenHeight = shape.height;
      def.store = std::make_unique<MemorySettingsStore>();
      def.store->SetInt("Tutorial", 1);
      Engine engine(std::move(def));
      std::string error;
      ASSERT_TRUE(engine.assets().LoadAtlasIndex(kAtlas, error)) << error;
      RegisterGameScenes(engine, {KORVANE_SOURCE_DIR "/content"});
      Menu::level = band * 5;
      engine.LoadSceneNow(kBattleSceneIndex);
      engine.Frame();
      const float h = static_cast<float>(shape.height);

      const std::string rear = "bg" + std::to_string(band) + "_behind";
      const DrawItem* behind = ItemOf(engine, rear);
      ASSERT_NE(behind, nullptr);
      const float pictureTop = behind->y + std::fabs(behind->height) / 2;
      const float groundTop = pictureTop - GroundFromTop(rear) * std::fabs(behind->height);
      EXPECT_GE(groundTop, kHighestFoot * h) << "the ground's top edge";

      const DrawItem* front = ItemOf(engine, "bg" + std::to_string(band) + "_infront");
      ASSERT_NE(front, nullptr);
      EXPECT_LE(front->y + std::fabs(front->height) / 2, kLowestFoot * h)
          << "the front layer's highest point";

      const GameObject* canvas = engine.world().Find("Canvas");
      const GameObject* field = engine.world().Find("Background");
      // The countdown shows only in the seconds before a wave, over the field by design.
      const GameObject* countdown = engine.world().Find("countDownDisc");
      // The line below the top row shows a banner, a hint, the bosses' bar or a toast at a
      // time; each is measured as if shown.
      for (GameObject* o : engine.world().objects())
        if (o->name == "momentPlate" || o->name == "bossBar" || o->name == "toastPlate")
          o->SetActive(true);
      for (GameObject* o : engine.world().objects()) {
        const auto* image = o->GetComponent<Image>();
        if (!image || !image->enabled || image->color.a == 0 || !o->activeInHierarchy() ||
            !Within(o, canvas) || Within(o, field) || Within(o, countdown))
          continue;
        float l, b, r, t;
        o->GetComponent<RectTransform>()->ScreenRect(l, b, r, t);
        EXPECT_TRUE(b >= kHighestFoot * h || t <= kLowestFoot * h)
            << o->name << " reaches into the band: " << b << " to " << t << " of " << h;
      }
    }
  Menu::level = 0;
}

}  // namespace
}  // namespace korvane
