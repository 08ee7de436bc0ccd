#include "app/common/battle_end_words.h"

#include "battle/game_manager.h"
#include "battle/ui_manager.h"
#include "menu/menu.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/ui_elements.h"
#include "platform/words.h"

namespace korvane {

std::string BattleEndWords::Next() {
  const GameManager* gm = GameManager::instance;
  const UIManager* ui = UIManager::instance;
  const bool shown = gm && ui && gm->finishGameNotice && gm->finishGameNotice->activeSelf();
  const bool appeared = shown && !shown_;
  shown_ = shown;
  if (!appeared) return {};
  const Words& words = Engine::Get().words();
  const int level = Menu::level + 1;
  if (!gm->win) return words.Fill("told.lost", {{"level", level}});
  int stars = 0;
  for (const Image* star : ui->stars) stars += star->sprite == ui->starFull ? 1 : 0;
  return words.Fill("told.won", {{"level", level},
                                 {"coins", ui->coinsEarned->text},
                                 {"stars", stars},
                                 {"most", static_cast<std::int64_t>(ui->stars.size())}});
}

}  // namespace korvane
