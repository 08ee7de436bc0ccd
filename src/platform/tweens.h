#pragma once
// Tweens: moves of an object's world position over game time along an ease curve, with a
// method called by name when a move ends. One move per object: a newer move replaces the one
// running, which then never completes (docs/animation.md).
#include <string>
#include <string_view>
#include <vector>

#include "platform/game_time.h"
#include "platform/math.h"

namespace korvane {

class GameObject;

enum class Ease {
  Linear,
  OutBack,    // Penner's easeOutBack: overshoots the target, then settles
  InOutBack,  // Penner's easeInOutBack: backs off, overshoots, settles
};

// The curve's share of the way at `t` in [0, 1]; 0 at 0 and 1 at 1, beyond them in between.
float EaseValue(Ease ease, float t);

class Tweens {
 public:
  Tweens() { moves_.reserve(64); }  // the units of a crowd each walking somewhere
  // Moves `obj` from where it stands now to the world point `target` in `seconds` of game time;
  // at the end it stands exactly on `target` and `method` (none when empty) is called on the
  // behaviours of `completionObject`. A move of 0 seconds ends at the next tween step.
  void MoveTo(GameObject* obj, Vec3 target, float seconds, Ease ease, GameObject* completionObject,
              std::string_view method);
  void Advance(float dt);  // one tween step
  bool IsMoving(const GameObject* obj) const;
  void Cancel(GameObject* obj);  // drops its move; no completion

 private:
  struct Move {
    GameObject* object = nullptr;
    Vec3 from, to;
    Ticks duration = 0, elapsed = 0;
    Ease ease = Ease::Linear;
    GameObject* completion = nullptr;
    std::string method;
    bool live = true;
  };
  void Forget(GameObject* obj);  // `obj` is being destroyed

  std::vector<Move> moves_;
  std::string method_;  // the completion being called; moves_ may grow meanwhile
  bool listening_ = false;
  bool advancing_ = false;
};

}  // namespace korvane
