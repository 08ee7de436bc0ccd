#pragma once
// The credits panel's progress buttons (Export, Import, Restore erased progress) and the board
// over the panel where codes and messages show, laid out from content/menu/progress.json and
// driven by a ProgressPanel on the credits panel.
#include "menu/progress_code.h"
#include "platform/content_reader.h"
#include "scenes/menu_scene.h"

namespace korvane {

void BuildProgressButtons(UiBuilder& ui, GameObject* creditPanel, const ContentReader& layout,
                          const ProgressLimits& limits);

}  // namespace korvane
