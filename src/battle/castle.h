#pragma once
// The player's castle: placed at the left edge, mid-height, when the battle starts, with its
// health from the castle upgrade level. Enemies strike it through Castle::instance.
#include <string_view>

#include "platform/behaviour.h"

namespace korvane {

class Castle : public Behaviour {
  KORVANE_CLASS(Castle)
 public:
  // The castle object's tag, by which units and enemies tell it from everything else.
  static constexpr std::string_view kTag = "castle";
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
