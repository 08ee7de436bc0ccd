#pragma once
// The frame's input, filled by the backend before each frame: one pointer (the mouse and the
// primary touch are the same pointer) and the keys that went down.
#include <string>
#include <string_view>
#include <vector>

#include "platform/math.h"

namespace korvane {

struct PointerEvent {
  enum class Kind { Down, Move, Up };
  Kind kind;
  Vec2 position;  // screen pixels, origin bottom left
};

class Input {
 public:
  // Backends and the headless runner queue what happened since the last frame.
  void QueuePointer(PointerEvent e) { queued_.push_back(e); }
  void QueueKey(std::string key) { queuedKeys_.push_back(std::move(key)); }
  // A gamepad's stick as it is held, each axis -1..1, y up; {0, 0} at rest or with no pad.
  void SetStick(Vec2 stick) { stick_ = stick; }
  Vec2 stick() const { return stick_; }
  // A mouse wheel's turn in notches: x to the right, y away from the player.
  void QueueWheel(Vec2 notches) {
    queuedWheel_.x += notches.x;
    queuedWheel_.y += notches.y;
  }

  // The frame's view, valid from the input step to the end of the frame.
  bool pointerWentDown() const { return wentDown_; }
  bool pointerWentUp() const { return wentUp_; }
  bool pointerHeld() const { return held_; }
  Vec2 pointerPosition() const { return position_; }
  bool KeyWentDown(std::string_view key) const;
  const std::vector<PointerEvent>& frameEvents() const { return frame_; }
  const std::vector<std::string>& frameKeys() const { return frameKeys_; }
  Vec2 wheel() const { return wheel_; }  // the notches the wheel turned since the last frame

  void BeginFrame();  // moves the queue into the frame's view

 private:
  std::vector<PointerEvent> queued_, frame_;
  std::vector<std::string> queuedKeys_, frameKeys_;
  bool wentDown_ = false, wentUp_ = false, held_ = false;
  Vec2 position_;
  Vec2 stick_;
  Vec2 queuedWheel_, wheel_;
};

}  // namespace korvane
