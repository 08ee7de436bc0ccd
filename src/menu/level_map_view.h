#pragma once
// How the level map shows where the player is: the newest open level's marker has a look of its
// own apart from the won levels' markers, every level not yet open shows a faded one, and the map
// opens scrolled to the newest open level (or to the one a battle was just left at). On the desktop
// the wheel and the arrow keys scroll it. What is open, and which markers take a press, stays the
// map's rules'.
#include <vector>

#include "platform/behaviour.h"
#include "platform/picture.h"

namespace korvane {

class GameObject;
class Image;
class Menu;
class ScrollRect;

class LevelMapView : public Behaviour {
  KORVANE_CLASS(LevelMapView)
 public:
  Menu* menu = nullptr;
  ScrollRect* scroll = nullptr;            // the map's scroll view
  std::vector<GameObject*> lockedStones;   // per level: its look while not yet open
  const Picture* openMarker = nullptr;     // a won level's marker
  const Picture* currentMarker = nullptr;  // the newest open level's marker
  int focus = -1;  // the level the map opens at next, once; the newest open one when -1
  const GameObject* over = nullptr;  // the bestiary, which lies over the map

  void OnActivate() override;  // marks the levels and scrolls to the focus
  void OnFrame() override;     // the wheel and the arrow keys

  void Focus(int level);   // scrolls so that the level's stone is in the middle, as far as it goes
  int newestOpen() const;  // the stored "level", at most the last level

 private:
  void Mark();
};

}  // namespace korvane
