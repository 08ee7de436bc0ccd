#pragma once
// The player's side of a battle: icons dragged with the pointer, units deployed through the
// field, and enemies that stand still where a test puts them.
#include <string>
#include <string_view>

#include "../fixtures/battle/battle_fixture.h"
#include "battle/object_pooling.h"
#include "battle/unit_manager.h"
#include "platform/animator.h"
#include "platform/ui_events.h"
#include "platform/world.h"
#include "units/player_controller.h"
#include "units/unit_kind.h"

namespace korvane::testing {

class PlayerSideTest : public BattleTest {
 protected:
  // A battle whose waves never start, so that only the enemies a test places are on the field;
  // the countdown's disc is put away as its end would.
  void LoadQuiet(int level = 1, const std::function<void(SettingsStore&)>& prepare = {},
                 int width = 1280, int height = 720) {
    Load(level, prepare, width, height);
    gm().CancelInvoke(KORVANE_METHOD_NAME(GameManager::CoutDown));
    gm().coutDownObj->SetActive(false);
  }

  ObjectPooling& pools() { return *ObjectPooling::instance; }

  Vec2 Screen(float fx, float fy) {
    const Camera& c = engine().camera();
    return {fx * static_cast<float>(c.pixelWidth()), fy * static_cast<float>(c.pixelHeight())};
  }
  Vec3 World(float fx, float fy) {
    const Vec2 s = Screen(fx, fy);
    return engine().camera().ScreenToWorld({s.x, s.y, 0});
  }

  // The unit icons of the row, left to right.
  GameObject* Icon(int i) { return ui().slots[3 + static_cast<size_t>(i)]->gameObject(); }
  UnitManager& IconUnit(int i) { return *Icon(i)->GetComponent<UnitManager>(); }
  std::string IconPicture(int i) { return ui().slots[3 + static_cast<size_t>(i)]->sprite->name; }
  void SetIcon(int i, std::string_view picture, int level) {
    ui().slots[3 + static_cast<size_t>(i)]->sprite = engine().assets().GetPicture(picture);
    IconUnit(i).unitLevel = level;
  }
  void FillMana(float fill) {
    ui().manaStatus->fillAmount = fill;
    ui().CheckMana();
  }

  static Vec2 Centre(const GameObject* o) {
    float l, b, r, t;
    o->GetComponent<RectTransform>()->ScreenRect(l, b, r, t);
    return {(l + r) / 2, (b + t) / 2};
  }

  // Presses on the icon, drags it to `to` in two moves and lets go, one event per frame.
  void DragIcon(GameObject* icon, Vec2 to) {
    const Vec2 from = Centre(icon);
    Input& input = engine().input();
    input.QueuePointer({PointerEvent::Kind::Down, from});
    Frames(1);
    input.QueuePointer({PointerEvent::Kind::Move, {(from.x + to.x) / 2, (from.y + to.y) / 2}});
    Frames(1);
    input.QueuePointer({PointerEvent::Kind::Move, to});
    Frames(1);
    input.QueuePointer({PointerEvent::Kind::Up, to});
    Frames(1);
  }

  // Deploys a unit of the icon picture's kind at `level` by dragging the first icon to the
  // screen point (fractions of the screen); returns the unit, or null when none came.
  PlayerController* Deploy(std::string_view picture, int level, float fx, float fy) {
    FillMana(1);
    SetIcon(0, picture, level);
    const UnitKind kind = UnitKindOfPicture(picture);
    GameObject* next = kind == UnitKind::Archer  ? pools().GetAcher()
                       : kind == UnitKind::Sword ? pools().GetSword()
                       : kind == UnitKind::Witch ? pools().GetWitch()
                                                 : nullptr;
    DragIcon(Icon(0), Screen(fx, fy));
    return next && next->activeSelf() ? next->GetComponent<PlayerController>() : nullptr;
  }

  // A pooled enemy switched on at `at` that neither moves, searches nor strikes.
  EnemyController& StillEnemy(GameObject* pooled, Vec3 at) {
    pooled->SetPosition(at);
    pooled->SetActive(true);
    auto& e = *pooled->GetComponent<EnemyController>();
    for (std::string_view call : {KORVANE_METHOD_NAME(EnemyController::Attack),
                                  KORVANE_METHOD_NAME(EnemyController::CheckDame),
                                  KORVANE_METHOD_NAME(EnemyController::FindEnemy),
                                  KORVANE_METHOD_NAME(EnemyController::Rescure)})
      e.CancelInvoke(call);
    e.enabled = false;
    return e;
  }
  EnemyController& StillGoblin(int i, Vec3 at) {
    return StillEnemy(pools().pooledGoblin[static_cast<size_t>(i)], at);
  }

  // A plain object as a target, for shots and steps that need none of an enemy's behaviour.
  GameObject* Marker(Vec3 at) {
    GameObject* o = engine().world().Create("marker");
    o->SetPosition(at);
    return o;
  }
};

}  // namespace korvane::testing
