#pragma once
// The desktop's Escape key, on one object of each scene. In a battle it toggles the pause panel
// the way its buttons do, while the battle runs or is paused (not over the tutorial or the end
// notice, whose time also stands still). On the menu it backs out one step, as the open
// screen's close or back button does: the bestiary, a briefing, the credits or a shop closes, else
// the level map goes back to the main screen; not while the campaign's end is shown.
#include "platform/behaviour.h"

namespace korvane {

class Bestiary;
class Menu;

class EscapeKey : public Behaviour {
  KORVANE_CLASS(EscapeKey)
 public:
  Menu* menu = nullptr;          // the menu scene's; null in a battle
  Bestiary* bestiary = nullptr;  // the menu's, over the map
  void OnFrame() override;
};

}  // namespace korvane
