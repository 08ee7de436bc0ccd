#pragma once
// The board that shows the campaign's end when the player comes back from winning the last
// level: the levels won and the coins held. Closing it leaves the level map in view.
#include "platform/behaviour.h"

namespace korvane {

class Text;

class CampaignEnd : public Behaviour {
  KORVANE_CLASS(CampaignEnd)
 public:
  Text* levelsText = nullptr;
  Text* coinsText = nullptr;
  int levelCount = 1;  // the map's levels

  void Show();
  void Close();
};

}  // namespace korvane
