// The battle field's still figures: a skeleton kept in its stacking order by SkeletonSpr and a
// ruined wall sorted by YSorter stand where units walk, are drawn in front of a unit standing
// higher and behind one standing lower on screens of any height, and take no part in the
// fight: no collider, and a touch on them reaches the field under them.
#include <algorithm>
#include <string>
#include <vector>

#include "../units/player_fixture.h"
#include "platform/host/draw_list.h"
#include "platform/physics2d.h"
#include "platform/sprite_renderer.h"
#include "platform/ui_events.h"
#include "platform/world.h"
#include "presentation/y_sorter.h"
#include "units/skeleton_spr.h"

namespace korvane::testing {
namespace {

constexpr const char* kAtlas = KORVANE_BINARY_DIR "/art/atlas.json";

class BattleScenery : public PlayerSideTest {
 protected:
  // A battle whose wave never starts, on a screen of that size, with pictures.
  void LoadField(int width, int height) {
    LoadQuiet(1, {}, width, height);
    std::string error;
    ASSERT_TRUE(engine().assets().LoadAtlasIndex(kAtlas, error)) << error;
  }

  template <class T>
  GameObject* Carrying() {
    GameObject* found = nullptr;
    for (GameObject* o : engine().world().objects())
      if (o->GetComponent<T>() && !o->destroyed() && !o->isTemplate()) {
        EXPECT_EQ(found, nullptr) << "a second " << o->name;
        found = o;
      }
    return found;
  }

  // Where the sprites are in the last frame's draw list: each sprite's item is the one showing
  // its picture at its order.
  std::vector<size_t> Drawn(const std::vector<SpriteRenderer*>& sprites) {
    const std::vector<DrawItem>& items = engine().drawList().items();
    std::vector<size_t> at;
    for (const SpriteRenderer* s : sprites)
      for (size_t i = 0; i < items.size(); ++i)
        if (items[i].picture == s->picture && items[i].order == s->sortingOrder) at.push_back(i);
    EXPECT_EQ(at.size(), sprites.size()) << "a sprite is missing from the draw list";
    return at;
  }
};

TEST_F(BattleScenery, AUnitLowerThanAFigureIsDrawnInFrontOfItAndOneHigherBehindIt) {
  struct Screen {
    int width, height;
  };
  for (Screen screen : {Screen{1280, 720}, Screen{844, 390}, Screen{1024, 768}}) {
    SCOPED_TRACE(std::to_string(screen.width) + "x" + std::to_string(screen.height));
    LoadField(screen.width, screen.height);
    PlayerController* archer = Deploy("icon_archer0", 0, 0.3f, 0.4f);
    ASSERT_NE(archer, nullptr);
    for (GameObject* figure : {Carrying<SkeletonSpr>(), Carrying<YSorter>()}) {
      ASSERT_NE(figure, nullptr);
      SCOPED_TRACE(figure->name);
      std::vector<SpriteRenderer*> parts;
      figure->GetComponentsInChildren(parts);
      ASSERT_GE(parts.size(), 3u);
      const Vec3 feet = engine().camera().WorldToScreen(figure->position());
      struct Case {
        float dy;  // the unit's feet from the figure's, screen pixels up
        bool inFront;
      };
      for (Case c : {Case{-12, true}, Case{12, false}}) {
        SCOPED_TRACE(c.dy);
        archer->gameObject()->SetPosition(
            engine().camera().ScreenToWorld({feet.x + 10, feet.y + c.dy, 0}));
        Frames(7);  // past the wall's next sorting, 0.1 s on
        const size_t unit = Drawn({archer->spr}).at(0);
        const std::vector<size_t> figureAt = Drawn(parts);
        if (c.inFront)
          EXPECT_GT(unit, *std::max_element(figureAt.begin(), figureAt.end()));
        else
          EXPECT_LT(unit, *std::min_element(figureAt.begin(), figureAt.end()));
      }
    }
  }
}

TEST_F(BattleScenery, TheFiguresTakeNoPartInTheFight) {
  LoadField(1280, 720);
  for (GameObject* figure : {Carrying<SkeletonSpr>(), Carrying<YSorter>()}) {
    ASSERT_NE(figure, nullptr);
    SCOPED_TRACE(figure->name);
    std::vector<Collider2D*> colliders;
    figure->GetComponentsInChildren(colliders);
    EXPECT_TRUE(colliders.empty());
    // A finger on the figure lands on the field, where icons are dropped.
    const Vec3 feet = engine().camera().WorldToScreen(figure->position());
    EXPECT_EQ(engine().ui().HitTest({feet.x, feet.y + 10}, engine().world()), Object("Background"));
  }
}

}  // namespace
}  // namespace korvane::testing
