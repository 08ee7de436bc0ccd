#pragma once
// A drop target: a slot of the row (its child at index 1 is the icon it holds) or the
// field-wide target "Background". A drop on a twin icon raises that icon's level; a drop over
// the field deploys a unit of the dragged icon's kind and level, within the level's limits.
#include <string_view>

#include "platform/behaviour.h"
#include "platform/ui_events.h"

namespace korvane {

class GameObject;

class Slot : public Behaviour, public IDropHandler {
  KORVANE_CLASS(Slot)
 public:
  static constexpr std::string_view kFieldName = "Background";  // the field-wide target's object

  Slot() = default;
  Slot(const Slot&) = default;

  GameObject* item() const;  // the first child, or none

  // Whether a release at this screen point is over the field where units are deployed: right
  // of the castle's eighth of the width, between 16.25 % and 85 % of the height, bounds out.
  static bool OnField(Vec2 screen);

  void OnDrop(const PointerEventData& e) override;

 private:
  bool Upgrade(GameObject& dragged);  // false when the drop ends here
  void Field(GameObject& dragged, Vec2 screen);
};

}  // namespace korvane
