#pragma once
// The virtual screen inside a window of another size: scaled to fit whole, centred, the rest
// left as bars. Window points have their origin at the top left with y down, screen points
// at the bottom left with y up.
#include <algorithm>
#include <cmath>

#include "platform/math.h"

namespace korvane {

struct Letterbox {
  float scale = 1;          // window pixels per screen pixel
  float left = 0, top = 0;  // the screen's top-left corner in the window
  float screenWidth = 1, screenHeight = 1;

  static Letterbox Fit(float screenW, float screenH, float windowW, float windowH) {
    Letterbox b;
    b.screenWidth = screenW;
    b.screenHeight = screenH;
    b.scale = std::min(windowW / screenW, windowH / screenH);
    b.left = (windowW - screenW * b.scale) / 2;
    b.top = (windowH - screenH * b.scale) / 2;
    return b;
  }

  Vec2 ToScreen(float windowX, float windowY) const {
    return {(windowX - left) / scale, screenHeight - (windowY - top) / scale};
  }
  Vec2 ToWindow(Vec2 screen) const {
    return {left + screen.x * scale, top + (screenHeight - screen.y) * scale};
  }
};

// The virtual screen for a window of that shape: the reference screen widened to a wider
// window's aspect, so a phone's long screen is filled. The game's canvases scale with the
// screen's height, so a narrower window keeps the reference screen and gets bars instead.
inline void ScreenForWindow(int referenceW, int referenceH, float windowW, float windowH,
                            int& width, int& height) {
  width = referenceW;
  height = referenceH;
  if (windowW > 0 && windowH > 0 &&
      windowW * static_cast<float>(referenceH) > windowH * static_cast<float>(referenceW))
    width = static_cast<int>(std::lround(static_cast<float>(referenceH) * windowW / windowH));
}

}  // namespace korvane
