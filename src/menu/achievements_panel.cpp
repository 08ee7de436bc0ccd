#include "menu/achievements_panel.h"

#include <string>

#include "menu/achievements.h"
#include "platform/class_builder.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/ui_elements.h"
#include "platform/words.h"

namespace korvane {

KORVANE_DEFINE_CLASS(AchievementsPanel) {
  KORVANE_METHOD(c, Open);
  KORVANE_METHOD(c, Close);
  KORVANE_FIELD(c, board);
}

void AchievementsPanel::Open() {
  Show();
  board->SetActive(true);
}

void AchievementsPanel::Close() {
  board->SetActive(false);
}

void AchievementsPanel::Show() {
  const SettingsStore& store = Engine::Get().store();
  const std::vector<AchievementDef>& table = achievements->table;
  for (size_t i = 0; i < table.size() && i < progress.size(); ++i) {
    const AchievementDef& a = table[i];
    // One the store shows reached is done, though it is written (and told) at the store's next
    // change by a win or a purchase.
    const int reached = AchievementProgress(store, a, achievements->scope);
    const bool done = reached >= a.goal;
    progress[i]->text = done ? Engine::Get().words().Text("achievements.done")
                             : std::to_string(reached) + "/" + std::to_string(a.goal);
    marks[i]->sprite = done ? earned : open;
  }
}

}  // namespace korvane
