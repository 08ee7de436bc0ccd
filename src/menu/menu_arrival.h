#pragma once
// Where the menu scene opens: the title waits for a press at the game's first start only; a
// return from a battle opens the level map at the level just played, after the campaign's end
// when the last level was won; any other rebuild of the menu opens its main screen.
#include "platform/behaviour.h"

namespace korvane {

class CampaignEnd;
class LevelMapView;
class Menu;
class Notice;

class MenuArrival : public Behaviour {
  KORVANE_CLASS(MenuArrival)
 public:
  Menu* menu = nullptr;
  Notice* title = nullptr;  // the title notice; completing it shows the main screen
  LevelMapView* map = nullptr;
  CampaignEnd* campaignEnd = nullptr;

  void OnStart() override;
};

}  // namespace korvane
