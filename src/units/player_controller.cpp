#include "units/player_controller.h"

namespace korvane {

KORVANE_DEFINE_CLASS(PlayerController) {
  c.Field("index", &PlayerController::index);
  c.Field("currentHealth", &PlayerController::currentHealth);
  c.Field("beingAttack", &PlayerController::beingAttack);
  c.Field("nameIndex", &PlayerController::nameIndex);
}

}  // namespace korvane
