#pragma once
// What EventSystem keeps of the gesture under way: whether the pointer is down and dragging,
// and the elements that took the press. Only platform files include it.
#include "platform/internal/guard.h"
#include "platform/ui_events.h"

namespace korvane {

struct EventSystem::Gesture {
  void Listen(World& world);
  void Down(Vec2 p, World& world);
  void Move(Vec2 p, World& world);
  void Up(Vec2 p, World& world);
  void EndGesture();
  void Hover(GameObject* button);  // null: none
  void Forget(const GameObject* destroyed);

  World* listening = nullptr;  // the world whose destructions clear the targets below
  bool pressed = false;
  bool dragging = false;
  bool clickEligible = false;
  GameObject* clickTarget = nullptr;
  GameObject* dragTarget = nullptr;
  GameObject* hovered = nullptr;  // the button highlighted under a pointer that holds no press
  PointerEventData data;
};

}  // namespace korvane
