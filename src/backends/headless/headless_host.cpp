/*
 * Advances an engine on request, with an optional watch called around each logic frame. RunFrames
 * counts logic frames, RunDisplayedFrames displayed ones.
 */
#include "backends/headless/headless_host.h"

#include "backends/common/displayed_frame.h"
#include "platform/assets.h"

namespace korvane {

HeadlessHost::HeadlessHost(EngineDef def) : engine_(std::move(def)) {}

void HeadlessHost::RunFrames(int count) {
  for (int i = 0; i < count; ++i) {
    if (watch_) watch_->BeforeFrame();
    engine_.Frame();
    if (watch_) watch_->AfterFrame();
  }
}

int HeadlessHost::RunDisplayedFrames(int count) {
  int frames = 0;
  FrameHooks hooks;
  if (watch_) {
    hooks.before = [this] {
      watch_->BeforeFrame();
      return true;
    };
    hooks.after = [this] { watch_->AfterFrame(); };
  }
  // The engine is asked for its frame count each time round: 1, then 2, returns 3.
  for (int i = 0; i < count; ++i) frames += RunDisplayedFrame(engine_, hooks);
  return frames;
}

}  // namespace korvane
