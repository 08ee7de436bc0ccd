#pragma once
// Keeps a level's best stars. Put on the end notice: when it shows, the stars it shows (a loss
// shows none) go to the store under `key` if they are more than the key holds. It writes in the
// frame that pays the win, so the stars reach the disk with its "level" and "coin".
#include <string>

#include "platform/behaviour.h"

namespace korvane {

class BestStars : public Behaviour {
  KORVANE_CLASS(BestStars)
 public:
  std::string key;  // "stars<L>" or, in a challenge, "challengestars<L>"

  void OnActivate() override;
};

}  // namespace korvane
