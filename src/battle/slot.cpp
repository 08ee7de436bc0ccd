/*
 * Turns the release of a dragged icon into a merge, a deployment or nothing. OnDrop takes the icon
 * from Mediate and its picture name from DragHandeler, so the drag must have set both beforehand.
 * A row slot must first merge the icon through Upgrade, or the drop ends there; the field-wide
 * target goes straight to Field. Field checks the place and both unit limits, takes a pooled unit,
 * then updates the counters, renews the icon and charges the mana.
 */
#include "battle/slot.h"

#include <algorithm>
#include <vector>

#include "battle/drag_handeler.h"
#include "battle/game_manager.h"
#include "battle/mediate.h"
#include "battle/object_pooling.h"
#include "battle/ui_manager.h"
#include "battle/unit_manager.h"
#include "platform/animator.h"
#include "platform/class_builder.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/ui_elements.h"
#include "units/player_controller.h"
#include "units/unit_kind.h"

namespace korvane {

KORVANE_DEFINE_CLASS(Slot) {}

namespace {

// The table is indexed by unit level. Null for another kind makes Upgrade refuse the drop.
const std::vector<const Picture*>* PicturesOf(UnitKind kind) {
  const UnitManager& tables = *UnitManager::instance;
  switch (kind) {
    case UnitKind::Archer:
      return &tables.archerSprite;
    case UnitKind::Sword:
      return &tables.swordSprite;
    case UnitKind::Witch:
      return &tables.witchSprite;
    default:
      return nullptr;
  }
}

// Null means either an exhausted pool or a kind without one; Field treats both alike.
GameObject* TakeFromPool(UnitKind kind) {
  ObjectPooling& pools = *ObjectPooling::instance;
  switch (kind) {
    case UnitKind::Archer:
      return pools.GetAcher();
    case UnitKind::Sword:
      return pools.GetSword();
    case UnitKind::Witch:
      return pools.GetWitch();
    default:
      return nullptr;
  }
}

// A spent icon becomes a fresh level-0 icon of a random kind.
void Renew(GameObject& icon) {
  UnitManager& spent = *icon.GetComponent<UnitManager>();
  spent.unitLevel = 0;
  spent.ChangeUnitType();
}

}  // namespace

GameObject* Slot::item() const {
  return gameObject()->child(0);
}

void Slot::OnDrop(const PointerEventData& e) {
  GameObject& dragged = *Mediate::mediateOject;
  // After a merge Field still runs, but its last line leaves the icon's parent alone, since a slot
  // with a child at index 1 also has one at index 0.
  if (gameObject()->name != kFieldName && !Upgrade(dragged)) return;
  Field(dragged, e.position);
}

// Twins are icons showing the same picture. An icon dropped back on its own slot is no twin
// of itself, and a level without a picture in the kind's table cannot be reached.
bool Slot::Upgrade(GameObject& dragged) {
  GameObject* held = gameObject()->child(1);
  if (!held || held == &dragged) return false;
  Image& heldImage = *held->GetComponent<Image>();
  if (!heldImage.sprite || heldImage.sprite->name != DragHandeler::unit1) return false;
  const std::vector<const Picture*>* pictures = PicturesOf(UnitKindOfPicture(DragHandeler::unit1));
  UnitManager& target = *held->GetComponent<UnitManager>();
  // With four pictures a level 2 twin rises to 3, the last index; a level 3 twin would need index
  // 4 and is refused before anything changes.
  const int level = target.unitLevel + 1;
  if (!pictures || level >= static_cast<int>(pictures->size())) return false;
  target.unitLevel = level;
  heldImage.sprite = (*pictures)[static_cast<size_t>(level)];
  Renew(dragged);
  return true;
}

// The bounds are fractions of the screen turned into world points, and the comparison is made
// there. On an 800 by 480 screen they are x from 100 to 800 and y from 78 to 408.
bool Slot::OnField(Vec2 screen) {
  const Camera& camera = Engine::Get().camera();
  const float w = static_cast<float>(camera.pixelWidth());
  const float h = static_cast<float>(camera.pixelHeight());
  const Vec3 p = camera.ScreenToWorld({screen.x, screen.y, 0});
  return p.x > camera.ScreenToWorld({0.125f * w, 0, 0}).x &&
         p.x < camera.ScreenToWorld({w, 0, 0}).x &&
         p.y > camera.ScreenToWorld({0, 0.1625f * h, 0}).y &&
         p.y < camera.ScreenToWorld({0, 0.85f * h, 0}).y;
}

void Slot::Field(GameObject& dragged, Vec2 screen) {
  const Vec3 p = Engine::Get().camera().ScreenToWorld({screen.x, screen.y, 0});
  if (OnField(screen)) {
    GameManager& gm = *GameManager::instance;
    const int cap = gm.level().unitPerLevel;
    if (gm.unitInBattle < cap && gm.totalUnit > 0) {
      GameObject* unit = TakeFromPool(UnitKindOfPicture(DragHandeler::unit1));
      // With the kind's pool all on the field the drop changes nothing at all.
      if (!unit) return;
      // Place and level are set before the unit is switched on, so its activation finds both in
      // order.
      unit->SetPosition({p.x, p.y, 0});
      unit->GetComponent<PlayerController>()->unitLevel = Mediate::mediateUnitLevel;
      unit->SetActive(true);
      UIManager& ui = *UIManager::instance;
      gm.unitInBattle = gm.unitInBattle + 1;
      ui.SetUnitInBattle(gm.unitInBattle);
      gm.totalUnit = gm.totalUnit - 1;
      ui.SetTotalUnit(gm.totalUnit);
      Renew(dragged);
      // The mana upgrade level picks the price, and the clamp stops the gauge at 0 when the price
      // exceeds what is left. The icons' tint follows at the next FillMana.
      ui.manaStatus->fillAmount = std::clamp(
          ui.manaStatus->fillAmount - gm.fillMinused[static_cast<size_t>(ui.fillSpeedIndex)], 0.0f,
          1.0f);
    } else if (gm.unitInBattle >= cap && gm.totalUnit >= 1) {
      // The field is full but deployments remain. With both limits reached at once neither branch
      // applies and no animation plays.
      gm.waveAnim->Play("unitlimit");
    } else if (gm.unitInBattle < cap && gm.totalUnit < 1) {
      gm.totalAnim->Play("totallimit");
    }
  }
  // Only a target without children adopts the icon; otherwise its parent is not touched here.
  if (!item()) dragged.SetParent(gameObject());
}

}  // namespace korvane
