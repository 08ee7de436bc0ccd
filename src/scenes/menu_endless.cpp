// The map's endless panel, in its top right corner: the endless run and the day's battle,
// offered once the last level is won, and the best run so far.
#include "menu/endless_choice.h"
#include "menu/menu.h"
#include "platform/game_object.h"
#include "platform/ui_elements.h"
#include "scenes/menu_builder.h"

namespace korvane {

void MenuBuilder::BuildEndlessPanel() {
  GameObject* map = menu_->roadMap;
  const Vec2 at = At("endlessPanel", "at");  // from the screen's bottom left, as the map is centred
  auto* choice = menuObject_->AddComponent<EndlessChoice>();
  choice->menu = menu_;
  Image* panel = ui_.AddImage(map, "EndlessPanel", "panel_small", {at.x - 640, at.y - 360});
  GameObject* p = panel->gameObject();
  const struct {
    const char* name;
    const char* key;
    const char* caption;  // a key of the text tables
    int mode;
  } buttons[] = {{"EndlessButton", "endless", "endless.endless", EndlessChoice::kEndless},
                 {"DailyButton", "daily", "endless.daily", EndlessChoice::kDaily}};
  for (const auto& b : buttons)
    ui_.AddTextButton(p, b.name, "btn_wide", At("endlessPanel", b.key), 1, Say(b.caption),
                      {Call("Play", b.mode)}, 26)
        ->GetComponent<RectTransform>()
        ->size = At("endlessPanel", "buttonSize");
  choice->bestText = ui_.AddLabel(p, "EndlessBest", "", At("endlessPanel", "best"), 26, kCream);
  choice->buttons = p;
}

}  // namespace korvane
