/*
 * Counts the levels in the battle's table and the heroes in the menu's, so the limits follow the
 * content instead of fixed numbers.
 */
#include "scenes/progress_limits.h"

#include "platform/assets.h"
#include "platform/content_reader.h"

namespace korvane {

ProgressLimits ContentProgressLimits(const Assets& content) {
  ProgressLimits limits;
  limits.levels =
      static_cast<int>(content.Open("battle/levels.json").root().Array("levels", 1).size());
  limits.heroes = static_cast<int>(content.Open("menu/heroes.json").root().Array("heroes").size());
  return limits;
}

}  // namespace korvane
