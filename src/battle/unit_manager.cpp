/*
 * Gives a slot's icon a random picture from unitSprite and publishes the icon created last.
 * OnCreate finds the Image that ChangeUnitType writes to, so it has to run first.
 */
#include "battle/unit_manager.h"

#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/ui_elements.h"

namespace korvane {

UnitManager* UnitManager::instance = nullptr;

KORVANE_DEFINE_CLASS(UnitManager) {
  c.Static("instance", &UnitManager::instance);
  c.Method("ChangeUnitType", &UnitManager::ChangeUnitType);
  c.Field("unitSprite", &UnitManager::unitSprite);
  c.Field("archerSprite", &UnitManager::archerSprite);
  c.Field("swordSprite", &UnitManager::swordSprite);
  c.Field("witchSprite", &UnitManager::witchSprite);
  c.Field("unitLevel", &UnitManager::unitLevel);
}

UnitManager::~UnitManager() {
  // An earlier icon's end leaves a later icon's pointer in place.
  if (instance == this) instance = nullptr;
}

void UnitManager::OnCreate() {
  instance = this;
  spr = gameObject()->GetComponent<Image>();
}

void UnitManager::ChangeUnitType() {
  // unitSprite must not be empty, since r indexes it unchecked.
  const int r = Engine::Get().random().Range(0, static_cast<int>(unitSprite.size()));
  spr->sprite = unitSprite[static_cast<size_t>(r)];
}

}  // namespace korvane
