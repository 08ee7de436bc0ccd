// What the battle keeps for the menu beside its rules: the best stars and the kinds met.
#include <string>
#include <utility>

#include "battle/best_stars.h"
#include "battle/level_caption.h"
#include "battle/met_mark.h"
#include "battle/ui_manager.h"
#include "menu/challenge.h"
#include "platform/engine.h"
#include "platform/words.h"
#include "scenes/battle_parts.h"

namespace korvane {

void BuildProgressMarks(BattleScene& s, GameManager& gm, UIManager& ui, bool challenge) {
  gm.finishGameNotice->AddComponent<BestStars>()->key = Challenge::StarsKey(s.engine->store());
  if (!challenge) return;
  auto* caption = ui.levelText->gameObject()->AddComponent<LevelCaption>();
  caption->text = ui.levelText;
  caption->caption = s.engine->words().Fill("hud.challenge", {{"level", Menu::level + 1}});
}

void MarkMet(GameObject* figure, std::string key) {
  figure->AddComponent<MetMark>()->key = std::move(key);
}

}  // namespace korvane
