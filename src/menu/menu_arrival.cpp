// Where the menu opens: the title waits for a press at the game's first start only; a return
// from a battle opens the level map at the level just played, after the campaign's end when the
// last level was won; any other rebuild of the menu (a restored or imported progress) opens its
// main screen.
#include <algorithm>
#include <string>

#include "menu/level_map_view.h"
#include "menu/loading_routine.h"
#include "menu/menu.h"
#include "menu/notice.h"
#include "menu/progress_keys.h"
#include "menu/scene_names.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/scene_manager.h"
#include "platform/settings_store.h"
#include "platform/ui_elements.h"
#include "platform/words.h"

namespace korvane {

// A battle won at the last level is left with the chosen level past the table: the campaign's
// end shows over the map, which stands at the last level. The stored "level" counts the levels
// won, one past the last once the campaign is won.
void Menu::OnStart() {
  Engine& engine = Engine::Get();
  const int before = engine.scenes().previousIndex();
  if (before < 0) return;
  titleNotice->Complete();
  if (before != kBattleSceneIndex) return;
  const int levels = static_cast<int>(towerLevel.size());
  mapView->focus = std::clamp(level, 0, levels - 1);
  ToLevelSelect();
  if (level < levels) return;
  const SettingsStore& store = engine.store();
  const int won = std::clamp(store.GetInt(progress_keys::kLevel), 0, levels);
  const Words& words = engine.words();
  levelsWon->text = words.Fill("ending.levels", {{"won", won}, {"levels", levels}});
  coinsHeld->text = words.Fill("ending.coins", {{"coins", store.GetInt(progress_keys::kCoin)}});
  campaignEnd->SetActive(true);
}

}  // namespace korvane
