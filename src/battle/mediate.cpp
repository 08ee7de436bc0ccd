/*
 * Gives the hand-over statics their storage and empty starting values, and lists them in the class
 * table.
 */
#include "battle/mediate.h"

#include "platform/class_builder.h"

namespace korvane {

int Mediate::mediateUnitLevel = 0;
GameObject* Mediate::mediateOject = nullptr;
float Mediate::angles = 0;

KORVANE_DEFINE_CLASS(Mediate) {
  KORVANE_STATIC(c, mediateUnitLevel);
  KORVANE_STATIC(c, mediateOject);
  KORVANE_STATIC(c, angles);
}

}  // namespace korvane
