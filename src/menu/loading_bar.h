#pragma once
// Fills the loading screen's bar with the battle load's progress; the load holds at 0.9 while
// its activation waits, which shows as a full bar.
#include "platform/behaviour.h"
#include "platform/ui_elements.h"

namespace korvane {

class Menu;

class LoadingBar : public Behaviour {
  KORVANE_CLASS(LoadingBar)
 public:
  Image* fill = nullptr;
  const Menu* menu = nullptr;
  void OnFrame() override;
};

}  // namespace korvane
