/*
 * Gives the hand-over values their storage; each holds one value, so a later write replaces the
 * earlier one.
 */
#include "battle/mediate.h"

namespace korvane {

int Mediate::mediateUnitLevel = 0;
GameObject* Mediate::mediateOject = nullptr;
float Mediate::angles = 0;

KORVANE_DEFINE_CLASS(Mediate) {
  c.Static("mediateUnitLevel", &Mediate::mediateUnitLevel);
  c.Static("mediateOject", &Mediate::mediateOject);
  c.Static("angles", &Mediate::angles);
}

}  // namespace korvane
