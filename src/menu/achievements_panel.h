#pragma once
// The menu's achievements panel: one row per achievement with its title, what it asks and its
// progress ("3/10", "Done"), and a filled mark once earned; refreshed from the store each time
// it opens.
#include <vector>

#include "platform/behaviour.h"
#include "platform/picture.h"

namespace korvane {

class Achievements;
class GameObject;
class Image;
class Text;

class AchievementsPanel : public Behaviour {
  KORVANE_CLASS(AchievementsPanel)
 public:
  GameObject* board = nullptr;  // over its shade, switched on while open
  const Achievements* achievements = nullptr;
  std::vector<Text*> progress;  // per achievement, in the table's order
  std::vector<Image*> marks;
  const Picture* earned = nullptr;
  const Picture* open = nullptr;

  void Open();
  void Close();
  void Show();
};

}  // namespace korvane
