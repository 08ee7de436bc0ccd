#pragma once
// One displayed frame's logic: the engine's framesPerDisplay() fixed frames (2 while a battle
// plays at 2x), each between the host's hooks. A `before` that returns false stops the rest.
#include <functional>

#include "platform/engine.h"

namespace korvane {

struct FrameHooks {
  std::function<bool()> before;  // before each logic frame; false runs no more of them
  std::function<void()> after;   // after each logic frame
};

// The logic frames run.
inline int RunDisplayedFrame(Engine& engine, const FrameHooks& hooks = {}) {
  const int frames = engine.framesPerDisplay();
  for (int i = 0; i < frames; ++i) {
    if (hooks.before && !hooks.before()) return i;
    engine.Frame();
    if (hooks.after) hooks.after();
  }
  return frames;
}

}  // namespace korvane
