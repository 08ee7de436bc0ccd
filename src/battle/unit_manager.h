#pragma once
// A unit icon of the slot row: its picture tells its kind and level ("cher" archer, "word"
// swordsman, "witch" witch); a freshly drawn icon takes a random picture of `unitSprite`.
#include <vector>

#include "platform/behaviour.h"
#include "platform/picture.h"

namespace korvane {

class Image;

class UnitManager : public Behaviour {
  KORVANE_CLASS(UnitManager)
 public:
  static UnitManager* instance;  // the icon created last; read for its picture tables

 private:
  Image* spr = nullptr;

 public:
  std::vector<const Picture*> unitSprite;    // pictures of a freshly drawn icon (level 0)
  std::vector<const Picture*> archerSprite;  // per unit level
  std::vector<const Picture*> swordSprite;
  std::vector<const Picture*> witchSprite;
  int unitLevel = 0;

  UnitManager() = default;
  UnitManager(const UnitManager&) = default;
  ~UnitManager() override;

  void OnCreate() override;
  void ChangeUnitType();
};

}  // namespace korvane
