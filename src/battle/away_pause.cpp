/*
 * Presses the battle's own pause through Pause(0), and does nothing without a battle, with game
 * time stopped, or while either panel shows.
 */
#include "battle/away_pause.h"

#include "battle/game_manager.h"
#include "platform/engine.h"
#include "platform/game_object.h"

namespace korvane {

void PauseBattleWhileAway(Engine& engine) {
  GameManager* battle = GameManager::instance;
  if (battle && engine.time().timeScale != 0 && battle->pausePanel &&
      !battle->pausePanel->activeSelf() &&
      !(battle->finishGameNotice && battle->finishGameNotice->activeSelf()))
    battle->Pause(0);
}

}  // namespace korvane
