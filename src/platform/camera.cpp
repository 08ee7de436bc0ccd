/*
 * Converts between pixels and world units around the screen centre, with one scale for both axes.
 */
#include "platform/camera.h"

namespace korvane {

void Camera::SetScreenSize(int widthPx, int heightPx) {
  // Sizes of 0 or less become 1, so ScreenToWorld never divides by a zero height.
  width_ = widthPx > 0 ? widthPx : 1;
  height_ = heightPx > 0 ? heightPx : 1;
}

Vec3 Camera::ScreenToWorld(Vec3 s) const {
  const float unitsPerPixel = 2 * orthographicSize / height_;
  return {position.x + (s.x - width_ * 0.5f) * unitsPerPixel,
          position.y + (s.y - height_ * 0.5f) * unitsPerPixel, 0};
}

Vec3 Camera::WorldToScreen(Vec3 w) const {
  const float ppu = pixelsPerUnit();
  return {(w.x - position.x) * ppu + width_ * 0.5f, (w.y - position.y) * ppu + height_ * 0.5f, 0};
}

}  // namespace korvane
