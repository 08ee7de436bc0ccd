#pragma once
// A notice panel that, once completed by a button or an animation event, gives way to the
// panel that follows it.
#include "platform/behaviour.h"

namespace korvane {

class GameObject;

class Notice : public Behaviour {
  KORVANE_CLASS(Notice)
 public:
  GameObject* noticeComplete = nullptr;  // the panel shown in its place

  void Complete();
  void ShowFor(float seconds);  // shows the notice, then completes it after that game time
};

}  // namespace korvane
