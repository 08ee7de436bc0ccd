#include "app/common/battle_end_words.h"

#include "battle/game_manager.h"
#include "battle/ui_manager.h"
#include "menu/menu.h"
#include "platform/game_object.h"
#include "platform/ui_elements.h"

namespace korvane {

std::string BattleEndWords::Next() {
  const GameManager* gm = GameManager::instance;
  const UIManager* ui = UIManager::instance;
  const bool shown = gm && ui && gm->finishGameNotice && gm->finishGameNotice->activeSelf();
  const bool appeared = shown && !shown_;
  shown_ = shown;
  if (!appeared) return {};
  std::string words = "Level " + std::to_string(Menu::level + 1);
  if (!gm->win) return words + " lost.";
  int stars = 0;
  for (const Image* star : ui->stars) stars += star->sprite == ui->starFull ? 1 : 0;
  return words + " won. " + ui->coinsEarned->text + ". " + std::to_string(stars) + " of " +
         std::to_string(ui->stars.size()) + " stars.";
}

}  // namespace korvane
