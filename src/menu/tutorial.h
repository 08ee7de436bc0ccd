#pragma once
// The two-page tutorial overlay: shown, with game time frozen, until the player closes it on
// the second page; closing is stored at once and it never shows again.
#include "platform/behaviour.h"

namespace korvane {

class GameObject;

class Tutorial : public Behaviour {
  KORVANE_CLASS(Tutorial)
 public:
  GameObject* tut1 = nullptr;  // page 1
  GameObject* tut2 = nullptr;  // page 2
  GameObject* next = nullptr;  // turns to page 2
  GameObject* skip = nullptr;  // closes the tutorial for good

  void OnStart() override;
  void Next();
  void Skip();
};

}  // namespace korvane
