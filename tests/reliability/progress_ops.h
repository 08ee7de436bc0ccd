#pragma once
// The game's saving operations, played through its own code, for the reliability programs that
// break them (progress_kill.cpp kills them, store_faults.cpp fails their system calls).
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "battle/game_manager.h"
#include "battle/object_pooling.h"
#include "menu/menu.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/world.h"
#include "units/enemy_controller.h"

namespace korvane::reliability {

inline Menu& FindMenu(Engine& engine) {
  for (GameObject* o : engine.world().objects())
    if (!o->isTemplate())
      if (auto* menu = o->GetComponent<Menu>()) return *menu;
  std::fprintf(stderr, "the menu scene has no Menu\n");
  std::exit(1);
}

// The last enemy of the battle falls, as an enemy's death animation ends it.
inline void Win(Engine& engine) {
  GameManager& gm = *GameManager::instance;
  gm.totalKill = gm.totalEnemy - 1;
  gm.win = false;
  engine.time().timeScale = 1;
  ObjectPooling::instance->enemy.at(0)->GetComponent<EnemyController>()->DisAppear();
}

inline std::string ReadAll(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace korvane::reliability
