#pragma once
// Class-wide hand-over values: an icon's level travels from the drag to the deployed unit,
// and an archer's aim to the arrow it fires.
#include "platform/behaviour.h"

namespace korvane {

class GameObject;

class Mediate : public Behaviour {
  KORVANE_CLASS(Mediate)
 public:
  static int mediateUnitLevel;      // level of the dragged icon
  static GameObject* mediateOject;  // the dragged icon
  static float angles;              // degrees, written by an archer, copied by its arrow
};

}  // namespace korvane
