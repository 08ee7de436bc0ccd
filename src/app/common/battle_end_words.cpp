/*
 * Tells a battle's end once, by comparing whether the end notice is up now with what the previous
 * call saw; on the change from hidden to shown it fills a phrase chosen by the outcome and by
 * whether a challenge was fought.
 */
#include "app/common/battle_end_words.h"

#include "battle/game_manager.h"
#include "battle/ui_manager.h"
#include "menu/challenge.h"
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
  // Stored before the early return, so a frame without the notice rearms it for the next battle.
  shown_ = shown;
  if (!appeared) return {};
  const Words& words = Engine::Get().words();
  // Menu::level counts from 0, so 0 is told as level 1.
  const int level = Menu::level + 1;
  // A challenge is told by its own name, as its level plate shows it.
  const bool challenge = Challenge::Fought(Engine::Get().store());
  if (!gm->win)
    return words.Fill(challenge ? "told.challengeLost" : "told.lost", {{"level", level}});
  return words.Fill(challenge ? "told.challengeWon" : "told.won",
                    {{"level", level},
                     {"coins", ui->coinsEarned->text},
                     {"stars", ui->StarsShown()},
                     {"most", static_cast<std::int64_t>(ui->stars.size())}});
}

}  // namespace korvane
