/*
 * Queued pointer events, keys and wheel turns become one frame's view, which stays until the next
 * BeginFrame.
 */
#include "platform/input.h"

#include <algorithm>

namespace korvane {

bool Input::KeyWentDown(std::string_view key) const {
  return std::find(frameKeys_.begin(), frameKeys_.end(), key) != frameKeys_.end();
}

void Input::BeginFrame() {
  frame_.swap(queued_);
  queued_.clear();
  frameKeys_.swap(queuedKeys_);
  queuedKeys_.clear();
  wheel_ = queuedWheel_;
  queuedWheel_ = {};
  // Down then Up within one frame sets both flags and leaves held_ false; without either, held_
  // carries over.
  wentDown_ = wentUp_ = false;
  for (const auto& e : frame_) {
    position_ = e.position;
    if (e.kind == PointerEvent::Kind::Down) {
      wentDown_ = true;
      held_ = true;
    } else if (e.kind == PointerEvent::Kind::Up) {
      wentUp_ = true;
      held_ = false;
    }
  }
}

}  // namespace korvane
