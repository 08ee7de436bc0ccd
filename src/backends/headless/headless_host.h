#pragma once
// The headless host: an engine with no window, no sound device and no clock, advanced frame by
// frame on request. The scenario runner and the game's tests drive the game through it.
#include <cstdint>
#include <memory>
#include <string>

// With the types a caller needs to fill EngineDef's store, assets and erased progress.
#include "platform/assets.h"
#include "platform/engine.h"
#include "platform/saved_text.h"
#include "platform/settings_store.h"

namespace korvane {

// Told just before and just after each frame the host runs: a benchmark counts what the
// frames themselves cost, apart from whatever drives them.
class FrameWatch {
 public:
  virtual ~FrameWatch() = default;
  virtual void BeforeFrame() = 0;
  virtual void AfterFrame() = 0;
};

class HeadlessHost {
 public:
  // The same def as the window's and the browser's, checked where the engine takes it.
  explicit HeadlessHost(EngineDef def = {});

  Engine& engine() { return engine_; }
  void RunFrames(int count);                         // `count` fixed 60 Hz frames, back to back
  void Watch(FrameWatch* watch) { watch_ = watch; }  // null: none
  // `count` frames as a window shows them: each one the logic frames framesPerDisplay() asks
  // for. The logic frames run.
  int RunDisplayedFrames(int count);

 private:
  Engine engine_;
  FrameWatch* watch_ = nullptr;
};

}  // namespace korvane
