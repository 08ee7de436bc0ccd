#pragma once
// What Tweens keeps: the moves under way, one per object. Only platform files include it.
#include <string>
#include <vector>

#include "platform/game_time.h"
#include "platform/internal/guard.h"
#include "platform/tweens.h"

namespace korvane {

struct Tweens::Moves {
  struct Move {
    GameObject* object = nullptr;
    Vec3 from, to;
    Ticks duration = 0, elapsed = 0;
    Ease ease = Ease::Linear;
    GameObject* completion = nullptr;
    std::string method;
    bool live = true;
  };
  void Forget(GameObject* obj);         // `obj` is being destroyed
  Move* MoveOf(const GameObject* obj);  // its live move, or null
  void Compact();  // drops the moves that ended, and tells each object where its move went

  std::vector<Move> moves;
  std::string method;  // the completion being called; `moves` may grow meanwhile
  bool listening = false;
  bool advancing = false;
};

}  // namespace korvane
