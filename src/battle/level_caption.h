#pragma once
// Names a challenge on the battle's level plate: the display writes "Level N" in its creation
// step, and this start step, which comes after every creation step, writes `caption` over it.
#include <string>

#include "platform/behaviour.h"

namespace korvane {

class Text;

class LevelCaption : public Behaviour {
  KORVANE_CLASS(LevelCaption)
 public:
  Text* text = nullptr;
  std::string caption;

  void OnStart() override;
};

}  // namespace korvane
