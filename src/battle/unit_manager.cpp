/*
 * Gives a slot-row icon a random picture, with the icon created last reachable through a static
 * pointer.
 */
#include "battle/unit_manager.h"

#include "platform/class_builder.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/ui_elements.h"

namespace korvane {

UnitManager* UnitManager::instance = nullptr;

KORVANE_DEFINE_CLASS(UnitManager) {
  KORVANE_STATIC(c, instance);
  KORVANE_METHOD(c, ChangeUnitType);
  KORVANE_FIELD(c, unitSprite);
  KORVANE_FIELD(c, archerSprite);
  KORVANE_FIELD(c, swordSprite);
  KORVANE_FIELD(c, witchSprite);
  KORVANE_FIELD(c, unitLevel);
}

UnitManager::~UnitManager() {
  // A later icon may have taken over the pointer, so an older one going away must leave it alone.
  if (instance == this) instance = nullptr;
}

void UnitManager::OnCreate() {
  instance = this;
  spr = gameObject()->GetComponent<Image>();
}

void UnitManager::ChangeUnitType() {
  // The draw is used directly as an index, so unitSprite must not be empty.
  const int r = Engine::Get().random().Range(0, static_cast<int>(unitSprite.size()));
  spr->sprite = unitSprite[static_cast<size_t>(r)];
}

}  // namespace korvane
