#include "menu/menu_arrival.h"

#include <algorithm>

#include "menu/campaign_end.h"
#include "menu/level_map_view.h"
#include "menu/loading_routine.h"
#include "menu/menu.h"
#include "menu/notice.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/scene_manager.h"

namespace korvane {

KORVANE_DEFINE_CLASS(MenuArrival) {
  c.Field("menu", &MenuArrival::menu);
  c.Field("title", &MenuArrival::title);
  c.Field("map", &MenuArrival::map);
  c.Field("campaignEnd", &MenuArrival::campaignEnd);
}

// A battle won at the last level is left with the chosen level past the table: the campaign's
// end shows over the map, which stands at the last level.
void MenuArrival::OnStart() {
  const int before = Engine::Get().scenes().previousIndex();
  if (before < 0) return;
  title->Complete();
  if (before != LoadingRoutine::kBattleScene) return;
  const int levels = static_cast<int>(menu->towerLevel.size());
  map->focus = std::clamp(Menu::level, 0, levels - 1);
  menu->ToLevelSelect();
  if (Menu::level >= levels) campaignEnd->Show();
}

}  // namespace korvane
