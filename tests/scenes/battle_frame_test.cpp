// A frame of a battle in full swing, checked against what its content says it shows: the HUD's
// pictures where content/battle/hud.json puts them, every fighter drawn inside the battle band,
// and no picture without pixels anywhere in the draw list. (The menu's frame and the battle at
// its countdown are drawn pixel by pixel in tests/backends/software/game_frames_test.cpp.)
#include <cmath>
#include <string>
#include <vector>

#include "../units/player_fixture.h"
#include "platform/host/draw_list.h"
#include "platform/sprite_renderer.h"
#include "platform/world.h"

namespace korvane::testing {
namespace {

constexpr const char* kAtlas = KORVANE_BINARY_DIR "/art/atlas.json";
constexpr float kWidth = 1280, kHeight = 720;

class BattleFrame : public PlayerSideTest {
 protected:
  // Level 3 of the fixture's table: a first wave of two of each pooled kind and a boss.
  void SetUp() override {
    Load(2, [](SettingsStore& store) { store.SetInt("usehero2", 1); });
    std::string error;
    ASSERT_TRUE(engine().assets().LoadAtlasIndex(kAtlas, error))
        << error << " (the art target builds it)";
  }

  template <class T>
  std::vector<T*> Active() {
    std::vector<T*> found;
    for (GameObject* o : engine().world().objects())
      if (T* b = o->GetComponent<T>(); b && o->activeInHierarchy() && !o->destroyed())
        found.push_back(b);
    return found;
  }

  bool Fighting() {
    bool striking = false, hurt = false;
    for (PlayerController* p : Active<PlayerController>()) {
      const std::string& state = p->anim->currentState();
      striking = striking || state.find("attack") != std::string::npos ||
                 state.find("shoot") != std::string::npos;
    }
    for (EnemyController* e : Active<EnemyController>()) hurt = hurt || e->curretnHealth < 1;
    return striking && hurt;
  }

  const DrawItem* Item(const Picture* picture) {
    for (const DrawItem& item : engine().drawList().items())
      if (item.picture == picture) return &item;
    return nullptr;
  }
};

TEST_F(BattleFrame,
       UnitsFightingShowTheHudWhereItsLayoutSaysAndEveryFigureInTheBandWithNoPictureMissing) {
  Frames(kCountdownFrames);
  ASSERT_NE(Deploy("icon_sword1", 1, 0.55f, 0.42f), nullptr);
  ASSERT_NE(Deploy("icon_archer0", 0, 0.4f, 0.6f), nullptr);
  ASSERT_NE(Deploy("icon_witch2", 2, 0.3f, 0.3f), nullptr);
  int frames = 0;
  while (!Fighting() && frames++ < 60 * 40) Frames(1);
  ASSERT_TRUE(Fighting()) << "no blow or shot at a wounded enemy after 40 s";
  ASSERT_EQ(Active<PlayerController>().size(), 4u) << "three deployed and the hero";

  for (const DrawItem& item : engine().drawList().items()) {
    if (!item.picture) continue;
    EXPECT_GE(item.picture->page, 0) << item.picture->name << " has no pixels";
  }

  // The canvas's direct children, each placed by its anchor on the screen plus its offset.
  const nlohmann::json layout = Assets(AssetsDef{kContent, {}}).LoadJson("battle/hud.json");
  for (const char* element : {"wavePlate", "unitPlate", "totalPlate", "castleBar", "manaBar",
                              "music", "sound", "pause"}) {
    SCOPED_TRACE(element);
    const nlohmann::json& e = layout.at(element);
    const Picture* picture = engine().assets().GetPicture(e.at("picture").get<std::string>());
    const float x = e["anchor"][0].get<float>() * kWidth + e["at"][0].get<float>();
    const float y = e["anchor"][1].get<float>() * kHeight + e["at"][1].get<float>();
    bool placed = false;
    for (const DrawItem& item : engine().drawList().items())
      placed = placed || (item.picture == picture && item.x == x && item.y == y &&
                          item.width == e["size"][0].get<float>() &&
                          item.height == e["size"][1].get<float>());
    EXPECT_TRUE(placed) << picture->name << " is not drawn at (" << x << ", " << y
                        << ") in its layout size";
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
    const Vec3 feet = engine().camera().WorldToScreen(f->position());
    EXPECT_GE(feet.y, std::floor(0.1625f * kHeight) - 1);
    EXPECT_LE(feet.y, std::ceil(0.8375f * kHeight) + 1);
    EXPECT_GE(feet.x, 0);
    EXPECT_LE(feet.x, kWidth + 100) << "an enemy may stand just beyond the right edge as it enters";
  }
}

}  // namespace
}  // namespace korvane::testing
