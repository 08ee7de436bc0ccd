#include "backends/headless/headless_host.h"

#include "backends/common/displayed_frame.h"
#include "platform/assets.h"

namespace korvane {

namespace {
EngineDef ToEngineDef(HeadlessDef def) {
  EngineDef e;
  e.screenWidth = def.screenWidth;
  e.screenHeight = def.screenHeight;
  e.seed = def.seed;
  e.store = std::move(def.store);
  e.assets = std::move(def.assets);
  return e;
}
}  // namespace

HeadlessHost::HeadlessHost(HeadlessDef def) : engine_(ToEngineDef(std::move(def))) {}

void HeadlessHost::RunFrames(int count) {
  for (int i = 0; i < count; ++i) engine_.Frame();
}

int HeadlessHost::RunDisplayedFrames(int count) {
  int frames = 0;
  for (int i = 0; i < count; ++i) frames += RunDisplayedFrame(engine_);
  return frames;
}

std::string DefaultContentDir() {
  return KORVANE_CONTENT_DIR;
}

}  // namespace korvane
