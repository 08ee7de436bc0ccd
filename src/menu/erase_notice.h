#pragma once
// Says aloud that the D key erased the progress, and offers to bring it back for a few seconds;
// the credits keep offering the same copy afterwards.
#include "platform/behaviour.h"

namespace korvane {

class GameObject;
class Text;

class EraseNotice : public Behaviour {
  KORVANE_CLASS(EraseNotice)
 public:
  static constexpr float kShownSeconds = 8;
  Text* message = nullptr;
  GameObject* restoreButton = nullptr;

  void Show();     // after an erase that took place
  void Hide();     // a timed call, or the notice's close button
  void Restore();  // puts the erased progress back and builds the menu again
};

}  // namespace korvane
