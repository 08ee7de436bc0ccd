#include "battle/best_stars.h"

#include "battle/ui_manager.h"
#include "platform/class_builder.h"
#include "platform/engine.h"
#include "platform/settings_store.h"

namespace korvane {

KORVANE_DEFINE_CLASS(BestStars) {
  // Set once by the builder and never copied, so the table names no field.
}

void BestStars::OnActivate() {
  if (!UIManager::instance || key.empty()) return;
  SettingsStore& store = Engine::Get().store();
  const int shown = UIManager::instance->StarsShown();
  if (shown > store.GetInt(key)) store.SetInt(key, shown);
}

}  // namespace korvane
