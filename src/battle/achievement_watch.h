#pragma once
// Marks the achievements a battle sees happen (menu/achievements.h): a level won with no unit
// fallen, a unit on the field at its third level, a boss defeated. It reads the battle's state
// only.
#include <vector>

#include "platform/behaviour.h"

namespace korvane {

class BattleMoments;
class PlayerController;

class AchievementWatch : public Behaviour {
  KORVANE_CLASS(AchievementWatch)
 public:
  static constexpr int kThirdLevel = 2;  // unit levels count from 0

  const BattleMoments* moments = nullptr;  // knows the bosses met

  void OnStart() override;
  void OnFrame() override;

 private:
  std::vector<const PlayerController*> units_;  // the pooled archers, swordsmen and witches
  bool noLosses_ = false, merged_ = false, slain_ = false;
};

}  // namespace korvane
