#pragma once
// What a player who cannot see the canvas is told when a battle ends, in the words of the end
// notice: whether the level was won or lost, the coins it paid and the stars it gave. Empty
// until the notice shows, and again while it stays; one sentence the frame it appears.
#include <string>

namespace korvane {

class BattleEndWords {
 public:
  std::string Next();  // call once per displayed frame

 private:
  bool shown_ = false;
};

}  // namespace korvane
