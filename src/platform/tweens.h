#pragma once
// Tweens: moves of an object's world position over game time along an ease curve, with a
// method called by name when a move ends. One move per object: a newer move replaces the one
// running, which then never completes (docs/animation.md).
#include <memory>
#include <string_view>

#include "platform/math.h"
#include "platform/method_name.h"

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
  Tweens();
  ~Tweens();
  Tweens(const Tweens&) = delete;
  Tweens& operator=(const Tweens&) = delete;
  // Moves `obj` from where it stands now to the world point `target` in `seconds` of game time;
  // at the end it stands exactly on `target` and `method` (none when empty) is called on the
  // behaviours of `completionObject` (game code names it with KORVANE_METHOD_NAME). A move of
  // 0 seconds ends at the next tween step.
  void MoveTo(GameObject* obj, Vec3 target, float seconds, Ease ease, GameObject* completionObject,
              std::string_view method);
  void Advance(float dt);  // one tween step
  bool IsMoving(const GameObject* obj) const;
  void Cancel(GameObject* obj);  // drops its move; no completion

 private:
  struct Moves;  // internal/tweens.h
  std::unique_ptr<Moves> moves_;
};

}  // namespace korvane
