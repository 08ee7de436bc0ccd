#pragma once
// The drag of a unit icon out of the slot row. While it runs, the icon follows the pointer and
// lets touches through to the target below, which receives the drop (Slot); at the end the
// icon goes back to where it started unless a target took it.
#include <string>

#include "platform/behaviour.h"
#include "platform/math.h"
#include "platform/ui_events.h"

namespace korvane {

class GameObject;

class DragHandeler : public Behaviour,
                     public IBeginDragHandler,
                     public IDragHandler,
                     public IEndDragHandler {
  KORVANE_CLASS(DragHandeler)
 public:
  static GameObject* itemBeingDragged;  // none while no drag runs
  static std::string unit1;             // the dragged icon's picture name: its kind and level

 private:
  Vec3 startPosition;
  GameObject* startParent = nullptr;

 public:
  DragHandeler() = default;
  DragHandeler(const DragHandeler&) = default;

  void OnBeginDrag(const PointerEventData& e) override;
  void OnDrag(const PointerEventData& e) override;
  void OnEndDrag(const PointerEventData& e) override;
};

}  // namespace korvane
