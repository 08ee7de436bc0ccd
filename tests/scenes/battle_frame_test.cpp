// A frame of a battle in full swing, checked against what its content says it shows: the HUD's
// pictures where content/battle/hud.json puts them, every fighter drawn inside the battle band,
// and no picture without pixels anywhere in the draw list. (The menu's frame and the battle at
// its countdown are drawn pixel by pixel in tests/backends/software/game_frames_test.cpp.)
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "battle/game_manager.h"
#include "battle/ui_manager.h"
#include "menu/menu.h"
#include "platform/animator.h"
#include "platform/assets.h"
#include "platform/draw_list.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/settings_store.h"
#include "platform/sprite_renderer.h"
#include "platform/ui_elements.h"
#include "scenes/battle_scene.h"
#include "scenes/game_scenes.h"
#include "units/enemy_controller.h"
#include "units/player_controller.h"

namespace korvane {
namespace {

constexpr const char* kContent = KORVANE_SOURCE_DIR "/content";
constexpr const char* kAtlas = KORVANE_BINARY_DIR "/art/atlas.json";
constexpr float kWidth = 1280, kHeight = 720;

class BattleFrame : public ::testing::Test {
 protected:
  void SetUp() override {
    EngineDef def;
    def.assets = std::make_unique<Assets>(AssetsDef{kContent, {}});
    std::string error;
    ASSERT_TRUE(def.assets->LoadAtlasIndex(kAtlas, error)) << error << " (the art target builds it)";
    def.store = std::make_unique<MemorySettingsStore>();
    def.store->SetInt("Tutorial", 1);
    def.store->SetInt("manalevel", 9);
    def.store->SetInt("usehero2", 1);
    engine_ = std::make_unique<Engine>(std::move(def));
    RegisterGameClasses();
    GameOptions options;
    options.contentDir = kContent;
    RegisterGameScenes(*engine_, options);
    Menu::level = 9;  // the forest band, whose waves bring shieldmen and enemy witches
    engine_->LoadSceneNow(kBattleSceneIndex);
  }
  void TearDown() override { Menu::level = 0; }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine_->Frame();
  }

  // An icon of the slot row dragged onto the field, one pointer event per frame.
  void Deploy(int icon, Vec2 to) {
    float l, b, r, t;
    UIManager::instance->slots[static_cast<size_t>(3 + icon)]->gameObject()->GetComponent<RectTransform>()->ScreenRect(
        l, b, r, t);
    const Vec2 from{(l + r) / 2, (b + t) / 2};
    Input& input = engine_->input();
    input.QueuePointer({PointerEvent::Kind::Down, from});
    Frames(1);
    input.QueuePointer({PointerEvent::Kind::Move, {(from.x + to.x) / 2, (from.y + to.y) / 2}});
    Frames(1);
    input.QueuePointer({PointerEvent::Kind::Move, to});
    Frames(1);
    input.QueuePointer({PointerEvent::Kind::Up, to});
    Frames(1);
  }

  template <class T>
  std::vector<T*> Active() const {
    std::vector<T*> found;
    for (GameObject* o : engine_->world().objects())
      if (T* b = o->GetComponent<T>(); b && o->activeInHierarchy() && !o->destroyed()) found.push_back(b);
    return found;
  }

  bool Fighting() const {
    bool striking = false, hurt = false;
    for (PlayerController* p : Active<PlayerController>()) {
      const std::string& state = p->anim->currentState();
      striking = striking || state.find("attack") != std::string::npos || state.find("shoot") != std::string::npos;
    }
    for (EnemyController* e : Active<EnemyController>()) hurt = hurt || e->curretnHealth < 1;
    return striking && hurt;
  }

  const DrawItem* Item(const Picture* picture) const {
    for (const DrawItem& item : engine_->drawList().items())
      if (item.picture == picture) return &item;
    return nullptr;
  }

  std::unique_ptr<Engine> engine_;
};

TEST_F(BattleFrame, UnitsFightingShowTheHudWhereItsLayoutSaysAndEveryFigureInTheBandWithNoPictureMissing) {
  Frames(200);  // past the countdown: the first wave is coming
  Deploy(0, {700, 300});
  Deploy(1, {520, 440});
  Deploy(2, {420, 230});
  int frames = 0;
  while (!Fighting() && frames++ < 60 * 40) Frames(1);
  ASSERT_TRUE(Fighting()) << "no blow or shot at a wounded enemy after 40 s";
  ASSERT_EQ(Active<PlayerController>().size(), 4u) << "three deployed and the hero";

  for (const DrawItem& item : engine_->drawList().items()) {
    if (!item.picture) continue;
    EXPECT_GE(item.picture->page, 0) << item.picture->name << " has no pixels";
  }

  // The canvas's direct children, each placed by its anchor on the screen plus its offset.
  const nlohmann::json layout = engine_->assets().LoadJson("battle/hud.json");
  for (const char* element : {"wavePlate", "unitPlate", "totalPlate", "castleBar", "manaBar", "music", "sound", "pause"}) {
    SCOPED_TRACE(element);
    const nlohmann::json& e = layout.at(element);
    const Picture* picture = engine_->assets().GetPicture(e.at("picture").get<std::string>());
    const float x = e["anchor"][0].get<float>() * kWidth + e["at"][0].get<float>();
    const float y = e["anchor"][1].get<float>() * kHeight + e["at"][1].get<float>();
    bool placed = false;
    for (const DrawItem& item : engine_->drawList().items())
      placed = placed || (item.picture == picture && item.x == x && item.y == y &&
                          item.width == e["size"][0].get<float>() && item.height == e["size"][1].get<float>());
    EXPECT_TRUE(placed) << picture->name << " is not drawn at (" << x << ", " << y << ") in its layout size";
  }

  // Figures stand on their feet inside the band from 16.25 % to 83.75 % of the height.
  std::vector<const GameObject*> figures;
  for (PlayerController* p : Active<PlayerController>()) figures.push_back(p->gameObject());
  for (EnemyController* e : Active<EnemyController>()) figures.push_back(e->gameObject());
  for (const GameObject* f : figures) {
    SCOPED_TRACE(f->name);
    std::vector<SpriteRenderer*> sprites;
    f->GetComponentsInChildren(sprites);
    int drawn = 0;
    for (const SpriteRenderer* s : sprites) drawn += Item(s->picture) ? 1 : 0;
    EXPECT_GT(drawn, 0) << "no picture of the figure is drawn";
    const Vec3 feet = engine_->camera().WorldToScreen(f->position());
    EXPECT_GE(feet.y, std::floor(0.1625f * kHeight) - 1);
    EXPECT_LE(feet.y, std::ceil(0.8375f * kHeight) + 1);
    EXPECT_GE(feet.x, 0);
    EXPECT_LE(feet.x, kWidth + 100) << "an enemy may stand just beyond the right edge as it enters";
  }
}

}  // namespace
}  // namespace korvane
