#pragma once
// The desktop's Escape key, on one object of each scene. In a battle it toggles the pause panel
// the way its buttons do, while the battle runs or is paused (not over the tutorial or the end
// notice, whose time also stands still), and closes the settings panel first when it is open.
// On the menu it closes the settings or the achievements when open, else backs out one step, as
// the open screen's close or back button does: the bestiary, a briefing, the credits or a shop
// closes, else the level map goes back to the main screen; not while the campaign's end is shown.
#include "platform/behaviour.h"

namespace korvane {

class AchievementsPanel;
class Bestiary;
class Menu;
class SettingsPanel;

class EscapeKey : public Behaviour {
  KORVANE_CLASS(EscapeKey)
 public:
  Menu* menu = nullptr;          // the menu scene's; null in a battle
  Bestiary* bestiary = nullptr;  // the menu's, over the map
  // Closed first when open, as their close buttons do (the achievements in the menu only).
  SettingsPanel* settings = nullptr;
  AchievementsPanel* achievements = nullptr;
  void OnFrame() override;
};

}  // namespace korvane
