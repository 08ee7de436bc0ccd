#pragma once
// A hero as the menu's hero panel shows and sells it; the battle's hero units carry their own
// settings.
#include <nlohmann/json.hpp>

#include "platform/record.h"

namespace korvane {

struct Hero {
  float health = 0;
  float attack = 0;
  float armor = 0;
  float speed = 0;
  int price = 0;  // coins
};

KORVANE_RECORD(Hero, health, attack, armor, speed, price)

}  // namespace korvane
