#include "scenes/battle_scene.h"

namespace korvane {

void BuildPlayerSide(BattleScene&) {}

}  // namespace korvane
