#include "rgb565.h"

#include <algorithm>

namespace korvane::art {

namespace {

// The threshold of each pixel of a 4x4 tile, as sixteenths of a step.
constexpr int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

// `value` (0-255) in `bits` bits, rounded up where the pixel's threshold lies below the
// remainder: on average the stored levels give back the value.
int Quantise(int value, int bits, int threshold) {
  const int levels = (1 << bits) - 1;
  const int scaled = value * levels * 16 / 255;  // in sixteenths of a level
  const int level = scaled / 16 + (scaled % 16 > threshold ? 1 : 0);
  return std::min(level, levels);
}

}  // namespace

std::vector<std::uint16_t> ToRgb565(const Image& image) {
  std::vector<std::uint16_t> out(static_cast<size_t>(image.width) * image.height);
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) {
      const size_t i = static_cast<size_t>(y) * image.width + x;
      const std::uint8_t* p = &image.rgba[i * 4];
      const int t = kBayer[y % 4][x % 4];
      out[i] = static_cast<std::uint16_t>(Quantise(p[0], 5, t) << 11 | Quantise(p[1], 6, t) << 5 |
                                          Quantise(p[2], 5, t));
    }
  return out;
}

}  // namespace korvane::art
