#pragma once
// A small plate at the top of the screen, shown for as long as the settings store cannot save
// (a full disk or storage, an unwritable folder): the player is told once that what they do now
// may not last, and the plate goes when a save succeeds again.
#include "platform/behaviour.h"

namespace korvane {

// The plate is the object's first child.
class SaveNotice : public Behaviour {
  KORVANE_CLASS(SaveNotice)
 public:
  void OnFrame() override;
};

}  // namespace korvane
