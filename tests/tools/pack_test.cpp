/*
 * Packs small one-colour pictures into 128 px pages and checks where they land and what the pages
 * hold. Each picture in the first test has its own shade, so a byte read back from a page tells
 * whose pixel it is. Placements are then compared in pairs, and a picture too big for a page must
 * be refused by name.
 */
#include "art/pack.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace korvane::art {
namespace {

Image Solid(int w, int h, std::uint8_t shade) {
  Image image{w, h, std::vector<std::uint8_t>(static_cast<std::size_t>(w) * h * 4, shade)};
  return image;
}

// The comparisons are strict, so rectangles exactly `gap` apart pass: with gap 2, one ending at x
// 10 and one starting at 12 do not overlap.
bool Overlap(const Placement& a, const Placement& b, int gap) {
  return a.page == b.page && a.x < b.x + b.w + gap && b.x < a.x + a.w + gap &&
         a.y < b.y + b.h + gap && b.y < a.y + a.h + gap;
}

TEST(AtlasPack, PicturesKeepTheirPixelsAndNeverTouchAcrossPages) {
  std::vector<Image> images;
  std::vector<std::string> names;
  for (int i = 0; i < 12; ++i) {
    images.push_back(Solid(40 + i * 3, 30 + (i % 4) * 10, static_cast<std::uint8_t>(10 + i * 20)));
    names.push_back("p" + std::to_string(i));
  }
  const PackResult packed = PackImages(images, names, 128, 1);
  // The twelve areas add up to 30960 px, nearly twice the 16384 of one page.
  ASSERT_GT(packed.pages.size(), 1u) << "a 128 px page cannot hold them all";
  for (const Image& page : packed.pages) {
    EXPECT_LE(page.width, 128);
    EXPECT_LE(page.height, 128);
  }
  for (std::size_t i = 0; i < images.size(); ++i) {
    const Placement& at = packed.placements[i];
    EXPECT_EQ(at.w, images[i].width);
    EXPECT_EQ(at.h, images[i].height);
    const Image& page = packed.pages[static_cast<std::size_t>(at.page)];
    // Corners and the repeated edge one pixel outside carry the picture's own colour.
    for (const auto& [x, y] : {std::pair{at.x, at.y},
                               {at.x + at.w - 1, at.y + at.h - 1},
                               {at.x - 1, at.y - 1},
                               {at.x + at.w, at.y + at.h}})
      EXPECT_EQ(page.rgba[(static_cast<std::size_t>(y) * page.width + x) * 4], images[i].rgba[0])
          << names[i];
    for (std::size_t j = 0; j < i; ++j)
      EXPECT_FALSE(Overlap(at, packed.placements[j], 2)) << names[i] << " touches " << names[j];
  }
}

TEST(AtlasPack, PictureLargerThanAPageIsRefusedByName) {
  // 127 px would fit the page bare, but a 1 px edge on both sides makes it 129.
  const std::vector<Image> images = {Solid(10, 10, 1), Solid(127, 20, 1)};
  try {
    PackImages(images, {"small.svg", "wide.svg"}, 128, 1);
    FAIL() << "expected a refusal";
  } catch (const std::runtime_error& error) {
    EXPECT_NE(std::string(error.what()).find("wide.svg"), std::string::npos) << error.what();
  }
}

}  // namespace
}  // namespace korvane::art
