/*
 * Each frame sets the bar's fill from the battle load's progress, stretched so that the held value
 * fills it: 0.45 shows as half.
 */
#include "menu/loading_bar.h"

#include <algorithm>

#include "menu/loading_routine.h"
#include "menu/menu.h"
#include "platform/class_builder.h"
#include "platform/scene_manager.h"

namespace korvane {

KORVANE_DEFINE_CLASS(LoadingBar) {
  KORVANE_FIELD(c, fill);
}

void LoadingBar::OnFrame() {
  const AsyncLoad* load = menu->battleLoad();
  const float progress = load ? load->progress() / LoadingRoutine::kHeldProgress : 0;
  // Once activation is allowed, progress can pass 0.9 and the quotient 1.
  fill->fillAmount = std::clamp(progress, 0.0f, 1.0f);
}

}  // namespace korvane
