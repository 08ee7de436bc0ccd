#include "art/rgb565.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace korvane::art {
namespace {

Image Flat(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  Image image{w, h, {}};
  for (int i = 0; i < w * h; ++i) image.rgba.insert(image.rgba.end(), {r, g, b, 255});
  return image;
}

// A channel of a 5-6-5 colour back in 0-255, as the texture unit widens it.
double Widened(std::uint16_t colour, int shift, int bits) {
  const int levels = (1 << bits) - 1;
  return ((colour >> shift) & levels) * 255.0 / levels;
}

TEST(Rgb565, WhiteBlackAndRedInTheHighBitsAreExact) {
  EXPECT_EQ(ToRgb565(Flat(4, 4, 255, 255, 255)), std::vector<std::uint16_t>(16, 0xffff));
  EXPECT_EQ(ToRgb565(Flat(4, 4, 0, 0, 0)), std::vector<std::uint16_t>(16, 0));
  EXPECT_EQ(ToRgb565(Flat(1, 1, 255, 0, 0)).front(), 0xf800);
  EXPECT_EQ(ToRgb565(Flat(1, 1, 0, 0, 255)).front(), 0x001f);
}

// Each value between two levels is spread over a 4x4 tile so that the tile's mean gives it back
// (no band of one level across a gradient), and no pixel is more than a level off.
TEST(Rgb565, AnOrderedDitherKeepsEveryValueOnAverage) {
  for (int value = 0; value < 256; ++value) {
    SCOPED_TRACE(value);
    const std::uint8_t v = static_cast<std::uint8_t>(value);
    const std::vector<std::uint16_t> tile = ToRgb565(Flat(4, 4, v, v, v));
    const struct { int shift, bits; } channels[] = {{11, 5}, {5, 6}, {0, 5}};
    for (const auto& c : channels) {
      double sum = 0, worst = 0;
      for (const std::uint16_t colour : tile) {
        const double back = Widened(colour, c.shift, c.bits);
        sum += back;
        worst = std::max(worst, std::fabs(back - value));
      }
      EXPECT_NEAR(sum / 16, value, 1.0) << "bits " << c.bits;
      EXPECT_LT(worst, 255.0 / ((1 << c.bits) - 1)) << "bits " << c.bits;
    }
  }
}

}  // namespace
}  // namespace korvane::art
