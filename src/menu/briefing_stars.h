#pragma once
// The briefing's stars and challenge: the level's best stars, and once they are three its
// challenge's best stars, reward and button; before that a line says how it opens. The battle
// button and the challenge button each first tell Choose which battle to build.
#include <vector>

#include "menu/star_row.h"
#include "platform/behaviour.h"

namespace korvane {

class GameObject;
class Text;

class BriefingStars : public Behaviour {
  KORVANE_CLASS(BriefingStars)
 public:
  StarRow level;      // the level's best
  StarRow challenge;  // its challenge's best
  GameObject* challengeButton = nullptr;
  Text* challengeLine = nullptr;     // the challenge's reward, or how it opens
  std::vector<int> challengeReward;  // per level index

  void OnActivate() override;
  void OnFrame() override;  // another marker chosen while the briefing is open

  void Choose(int challenged);  // 1: the challenge of Menu.level; 0: the level itself

 private:
  void Show();
  int shown_ = -1;  // the level index shown
};

}  // namespace korvane
