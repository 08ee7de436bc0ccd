/*
 * Carries an icon from press to release and publishes what is held through statics here and in
 * Mediate, where a drop target can read it. The start position and parent are noted before
 * anything moves, because the end of the drag compares against them.
 */
#include "battle/drag_handeler.h"

#include "battle/mediate.h"
#include "battle/unit_manager.h"
#include "platform/class_builder.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/ui_elements.h"

namespace korvane {

GameObject* DragHandeler::itemBeingDragged = nullptr;
std::string DragHandeler::unit1;

KORVANE_DEFINE_CLASS(DragHandeler) {
  KORVANE_STATIC(c, itemBeingDragged);
  KORVANE_STATIC(c, unit1);
}

void DragHandeler::OnBeginDrag(const PointerEventData&) {
  GameObject& icon = *gameObject();
  itemBeingDragged = &icon;
  startPosition = icon.position();
  startParent = icon.parent();
  icon.GetComponent<CanvasGroup>()->blocksRaycasts = false;
  unit1 = icon.GetComponent<Image>()->sprite->name;
  Mediate::mediateUnitLevel = icon.GetComponent<UnitManager>()->unitLevel;
  Mediate::mediateOject = &icon;
}

void DragHandeler::OnDrag(const PointerEventData& e) {
  const Vec3 world = Engine::Get().camera().ScreenToWorld({e.position.x, e.position.y, 0});
  // Depth is set to 0, so the camera's own depth never reaches the icon.
  gameObject()->SetPosition({world.x, world.y, 0});
}

void DragHandeler::OnEndDrag(const PointerEventData&) {
  GameObject& icon = *gameObject();
  itemBeingDragged = nullptr;
  icon.GetComponent<CanvasGroup>()->blocksRaycasts = true;
  // A changed parent is the sign that a target took the icon.
  if (icon.parent() == startParent) icon.SetPosition(startPosition);
}

}  // namespace korvane
