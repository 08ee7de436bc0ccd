#pragma once
// The player's castle: placed at the left edge, mid-height, when the battle starts, with its
// health from the castle upgrade level. Enemies strike it through Castle::instance.
#include "platform/behaviour.h"

namespace korvane {

class Castle : public Behaviour {
  KORVANE_CLASS(Castle)
 public:
  static Castle* instance;
  float health = 1;

  Castle() = default;
  Castle(const Castle&) = default;
  ~Castle() override;

  void OnStart() override;
  // The castle falls at the first blow that leaves its health below 0, and never stands again.
  bool Fallen() const { return health < 0; }
};

}  // namespace korvane
