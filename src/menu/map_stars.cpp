#include "menu/map_stars.h"

#include <algorithm>
#include <string>

#include "platform/class_builder.h"
#include "platform/engine.h"
#include "platform/settings_store.h"
#include "platform/words.h"

namespace korvane {

KORVANE_DEFINE_CLASS(MapStars) {
  // The builder sets its references once and nothing copies it, so the table names no field.
}

void MapStars::OnActivate() {
  const SettingsStore& store = Engine::Get().store();
  int sum = 0;
  for (size_t i = 0; i < levels.size(); ++i) {
    const int stars = store.GetInt(progress_keys::Stars(static_cast<int>(i)));
    levels[i].Show(stars);
    sum += std::clamp(stars, 0, progress_keys::kTopStars);
  }
  total->text = Engine::Get().words().Fill(
      "map.stars",
      {{"stars", sum}, {"most", progress_keys::kTopStars * static_cast<int>(levels.size())}});
}

}  // namespace korvane
