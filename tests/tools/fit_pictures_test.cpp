#include "art/fit_pictures.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <stdexcept>

namespace korvane::art {
namespace {

using Pixel = std::array<std::uint8_t, 4>;

Image Filled(int w, int h, Pixel colour) {
  Image image{w, h, {}};
  for (int i = 0; i < w * h; ++i) image.rgba.insert(image.rgba.end(), colour.begin(), colour.end());
  return image;
}

// Where pixel (x, y) starts in the picture's bytes.
std::ptrdiff_t Offset(const Image& image, int x, int y) {
  return (std::ptrdiff_t{y} * image.width + x) * 4;
}

void Set(Image& image, int x, int y, Pixel colour) {
  std::copy(colour.begin(), colour.end(), image.rgba.begin() + Offset(image, x, y));
}

Pixel At(const Image& image, int x, int y) {
  Pixel p;
  std::copy_n(image.rgba.begin() + Offset(image, x, y), 4, p.begin());
  return p;
}

// A 10 x 8 picture, clear but for a 2 x 3 block at columns 4-5, rows 2-4 (from the top).
FittedPicture Sparse() {
  FittedPicture p{Filled(10, 8, {0, 0, 0, 0}), 0.5, 0.25};
  for (int y = 2; y < 5; ++y)
    for (int x = 4; x < 6; ++x) Set(p.image, x, y, {200, 10, 10, 255});
  return p;
}

TEST(FitPictures, TrimmingKeepsAClearRingAndThePivotOnTheSamePoint) {
  FittedPicture p = Sparse();
  TrimClearBorder(p);
  ASSERT_EQ(p.image.width, 4);   // columns 3-6
  ASSERT_EQ(p.image.height, 5);  // rows 1-5
  EXPECT_EQ(At(p.image, 0, 0)[3], 0);
  EXPECT_EQ(At(p.image, 1, 1), (Pixel{200, 10, 10, 255}));
  // The pivot stood 5 px from the left and 2 px from the bottom: 2 and 0 of the cut picture.
  EXPECT_DOUBLE_EQ(p.pivotX * 4, 5 - 3);
  EXPECT_DOUBLE_EQ(p.pivotY * 5, 2 - 2);
  EXPECT_FALSE(p.clear);

  FittedPicture clear{Filled(6, 6, {9, 9, 9, 0})};
  TrimClearBorder(clear);
  EXPECT_TRUE(clear.clear);
  EXPECT_EQ(clear.image.width * clear.image.height, 1);
}

TEST(FitPictures, FlatteningDrawsTheLayerPivotOnPivotAndRefusesOneReachingPast) {
  FittedPicture under{Filled(20, 20, {0, 0, 255, 255})};  // pivot at its centre
  FittedPicture over = Sparse();
  over.image.rgba[(3 * 10 + 5) * 4 + 3] = 128;  // one pixel half see-through: 128/255 of it
  FlattenOnto(under, over);
  EXPECT_TRUE(over.clear);
  // over's pivot (5, 6 from the top) lands on under's (10, 10): its top left at (5, 4).
  EXPECT_EQ(At(under.image, 5 + 4, 4 + 2), (Pixel{200, 10, 10, 255}));
  // Half its colour over half the blue under it.
  EXPECT_EQ(At(under.image, 5 + 5, 4 + 3), (Pixel{100, 5, 132, 255}));
  EXPECT_EQ(At(under.image, 5 + 3, 4 + 2), (Pixel{0, 0, 255, 255}));

  FittedPicture small{Filled(4, 4, {0, 0, 255, 255})};
  FittedPicture wide = Sparse();
  EXPECT_THROW(FlattenOnto(small, wide), std::runtime_error);
}

}  // namespace
}  // namespace korvane::art
