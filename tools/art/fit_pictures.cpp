/*
 * Rewrites pictures in place, pixels and pivot together. Image rows run from the top while pivotY
 * runs from the bottom, so both functions turn the vertical pivot round. Flattening measures the
 * whole images, clear borders included, so trimming the lower picture first can leave it too small
 * for its layer.
 */
#include "fit_pictures.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace korvane::art {

namespace {

std::uint8_t Alpha(const Image& image, int x, int y) {
  return image.rgba[(static_cast<std::size_t>(y) * image.width + x) * 4 + 3];
}

void MakeClear(FittedPicture& picture) {
  picture.image = {1, 1, {0, 0, 0, 0}};
  picture.pivotX = picture.pivotY = 0.5;
  picture.clear = true;
}

}  // namespace

void TrimClearBorder(FittedPicture& picture) {
  const Image& image = picture.image;
  int left = image.width, top = image.height, right = -1, bottom = -1;
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x)
      if (Alpha(image, x, y) > 0) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
  // right is still -1 only when no pixel has alpha above 0, and there are then no bounds to cut
  // to.
  if (right < 0) return MakeClear(picture);
  left = std::max(left - 1, 0);
  top = std::max(top - 1, 0);
  right = std::min(right + 2, image.width);  // one past the kept columns
  bottom = std::min(bottom + 2, image.height);
  Image cut{right - left, bottom - top, {}};
  cut.rgba.reserve(static_cast<std::size_t>(cut.width) * cut.height * 4);
  for (int y = top; y < bottom; ++y) {
    const auto row = image.rgba.begin() + (static_cast<std::ptrdiff_t>(y) * image.width + left) * 4;
    cut.rgba.insert(cut.rgba.end(), row, row + cut.width * 4);
  }
  // image refers into picture, so both pivots must be worked out from the old size before the move
  // below. Width 10, pivot 0.5, columns 3-6 kept: (5 - 3) / 4 = 0.5. A pivot in the part cut off
  // ends up outside 0..1.
  picture.pivotX = (picture.pivotX * image.width - left) / cut.width;
  picture.pivotY = (picture.pivotY * image.height - (image.height - bottom)) / cut.height;
  picture.image = std::move(cut);
}

void FlattenOnto(FittedPicture& under, FittedPicture& over) {
  Image& dst = under.image;
  const Image& src = over.image;
  // Where over's top left falls on under, the two pivots on one point.
  const int dx = static_cast<int>(std::lround(under.pivotX * dst.width - over.pivotX * src.width));
  const int dy = static_cast<int>(
      std::lround((1 - under.pivotY) * dst.height - (1 - over.pivotY) * src.height));
  // Checked before any pixel is written, so a throw leaves both pictures as they were.
  if (dx < 0 || dy < 0 || dx + src.width > dst.width || dy + src.height > dst.height)
    throw std::runtime_error("reaches past the picture it is flattened onto");
  for (int y = 0; y < src.height; ++y)
    for (int x = 0; x < src.width; ++x) {
      const std::uint8_t* s = &src.rgba[(static_cast<std::size_t>(y) * src.width + x) * 4];
      std::uint8_t* d = &dst.rgba[(static_cast<std::size_t>(y + dy) * dst.width + x + dx) * 4];
      // b is the share of under that still shows: alpha 128 over an opaque pixel gives a = 0.502,
      // b = 0.498, out = 1.
      const double a = s[3] / 255.0, b = d[3] / 255.0 * (1 - a), out = a + b;
      // Both pixels are clear here, and the blend would divide by zero.
      if (out <= 0) continue;
      for (int c = 0; c < 3; ++c)
        d[c] = static_cast<std::uint8_t>(std::lround((s[c] * a + d[c] * b) / out));
      d[3] = static_cast<std::uint8_t>(std::lround(out * 255));
    }
  MakeClear(over);
}

}  // namespace korvane::art
