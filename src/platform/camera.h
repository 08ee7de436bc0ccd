#pragma once
// The orthographic main camera. Screen points are pixels with the origin at the bottom left
// and y up; the screen is a virtual resolution that backends scale to the window.
#include "platform/math.h"

namespace korvane {

class Camera {
 public:
  Vec3 position;               // world point at the centre of the screen
  float orthographicSize = 5;  // half the screen height in world units

  void SetScreenSize(int widthPx, int heightPx);
  int pixelWidth() const { return width_; }
  int pixelHeight() const { return height_; }
  float pixelsPerUnit() const { return height_ / (2 * orthographicSize); }

  Vec3 ScreenToWorld(Vec3 screen) const;  // z of the result is 0
  Vec3 WorldToScreen(Vec3 world) const;   // z of the result is 0

 private:
  int width_ = 1280;
  int height_ = 720;
};

}  // namespace korvane
