/*
 * Checks the BC7 coder by encoding and decoding. Small painted images stand for the kinds of
 * content a page holds, each with its own limit on the loss, and malformed blocks must throw. The
 * last test compares built pages on disk with their block copies, so it needs an art folder whose
 * atlas.json names raw pages, block pages and a font page.
 */
#include "bc7.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <functional>
#include <iterator>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace korvane::art {
namespace {

using Pixel = std::array<int, 4>;

// Fills the rows from the top; each channel must be within 0 to 255, since it is cast to a byte.
Image Paint(int w, int h, const std::function<Pixel(int x, int y)>& colour) {
  Image image{w, h, {}};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (const int c : colour(x, y)) image.rgba.push_back(static_cast<std::uint8_t>(c));
  return image;
}

// The largest difference of a channel as the screen shows it (colour times alpha).
int LargestDifference(const Image& a, const Image& b) {
  int largest = 0;
  for (std::size_t i = 0; i < a.rgba.size(); i += 4)
    for (int c = 0; c < 4; ++c) {
      // Each colour is multiplied by its own image's alpha, so colours under alpha 0 compare equal
      // whatever they are. Alpha gets the factor 255, which the division takes out again.
      const int alphaA = c < 3 ? a.rgba[i + 3] : 255, alphaB = c < 3 ? b.rgba[i + 3] : 255;
      largest = std::max(largest, std::abs(a.rgba[i + c] * alphaA - b.rgba[i + c] * alphaB) / 255);
    }
  return largest;
}

TEST(Bc7, WhatThePagesHoldComesBackWithinAFewSteps) {
  const struct {
    const char* name;
    Image image;
    int within;
  } cases[] = {
      {"a flat fill",
       Paint(8, 8,
             [](int, int) {
               return Pixel{201, 77, 13, 255};
             }),
       1},
      {"a sky's gradient",
       Paint(8, 8,
             [](int x, int y) {
               return Pixel{120 + x, 180 + y, 240, 255};
             }),
       2},
      // A dark outline between two fills, three colours off any one line: two shapes of a line
      // each.
      {"an outline between two fills",
       Paint(8, 8,
             [](int x, int y) {
               // The diagonal x + y = 7 crosses only the top right and bottom left blocks; the
               // other two are flat.
               if (x + y == 7) return Pixel{40, 25, 20, 255};
               return x + y < 7 ? Pixel{240, 130, 150, 255} : Pixel{250, 170, 30, 255};
             }),
       10},
      {"a glyph's soft edge",
       Paint(8, 8,
             [](int x, int) {
               // Reaches 280 in the last column, hence the cap. Neither block column is fully
               // opaque, so all of this goes through mode 6.
               return Pixel{255, 255, 255, std::min(255, x * 40)};
             }),
       4},
      {"a side not a multiple of 4",
       Paint(6, 5,
             [](int x, int) {
               return Pixel{x * 40, 250 - x * 40, 90, 255};
             }),
       4},
      {"a clear picture",
       Paint(4, 4,
             [](int, int) {
               return Pixel{0, 0, 0, 0};
             }),
       0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<std::uint8_t> blocks = EncodeBc7(c.image);
    // Partly covered blocks count whole: 6x5 pixels take 2 * 2 * 16 = 64 bytes.
    EXPECT_EQ(blocks.size(),
              static_cast<std::size_t>((c.image.width + 3) / 4) * ((c.image.height + 3) / 4) * 16);
    const Image back = DecodeBc7(blocks, c.image.width, c.image.height);
    ASSERT_EQ(back.rgba.size(), c.image.rgba.size());
    EXPECT_LE(LargestDifference(c.image, back), c.within);
  }
}

TEST(Bc7, BlocksOfTheWrongLengthOrOfAnotherModeAreRefused) {
  // 8x4 pixels need two blocks, 32 bytes, and get 16.
  EXPECT_THROW(DecodeBc7(std::vector<std::uint8_t>(16), 8, 4), std::runtime_error);
  std::vector<std::uint8_t> modeZero(16, 0);
  // A one as the very first bit means mode 0, which fits neither of the decoder's two checks.
  modeZero[0] = 1;
  EXPECT_THROW(DecodeBc7(modeZero, 4, 4), std::runtime_error);
}

// Callers skip 16 bytes to pass the header: an 8-byte tag and two 4-byte sides.
std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& file, std::size_t skip) {
  std::ifstream in(file, std::ios::binary);
  std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
  EXPECT_GE(bytes.size(), skip) << file;
  bytes.erase(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(skip));
  return bytes;
}

// Every page the art build wrote as blocks against its RGBA rows, compared as the FittedArt test
// compares frames: the colour of each 4x4 pixels (times alpha) on average, which is what a
// player sees of a picture, and its largest difference.
TEST(Bc7, TheBuiltBlockPagesLookLikeTheirPages) {
  const std::filesystem::path art = KORVANE_ART_OUT;
  std::ifstream in(art / "atlas.json");
  const nlohmann::json index = nlohmann::json::parse(in);
  std::vector<std::pair<std::string, std::string>> pairs;
  // Entry i of pageUse and of rawPages describe the same page, which pairs the two files.
  for (std::size_t i = 0; i < index["pageUse"].size(); ++i)
    if (index["pageUse"][i].contains("blockPage"))
      pairs.emplace_back(index["rawPages"][i], index["pageUse"][i]["blockPage"]);
  pairs.emplace_back(index["rawFontPage"], index["rawFontBlockPage"]);
  // The font pair is always added, so more than one pair means at least one atlas page is compared
  // too.
  ASSERT_GT(pairs.size(), 1u);
  for (const auto& [rgbaName, blockName] : pairs) {
    SCOPED_TRACE(blockName);
    Image page;
    page.rgba = ReadBytes(art / rgbaName, 16);
    const std::vector<std::uint8_t> header = ReadBytes(art / blockName, 0);
    // The sides are little-endian; three bytes hold any side below 2^24. They come from the block
    // file, so the size check below also shows that both files agree.
    page.width = header[8] | header[9] << 8 | header[10] << 16;
    page.height = header[12] | header[13] << 8 | header[14] << 16;
    ASSERT_EQ(page.rgba.size(), static_cast<std::size_t>(page.width) * page.height * 4);
    const Image back = DecodeBc7(ReadBytes(art / blockName, 16), page.width, page.height);
    double sum = 0;
    int largest = 0, count = 0;
    // Only whole 4x4 tiles are compared; a narrower strip at the right or bottom is left out.
    for (int by = 0; by + 4 <= page.height; by += 4) {
      for (int bx = 0; bx + 4 <= page.width; bx += 4) {
        double difference = 0;
        for (int c = 0; c < 3; ++c) {
          double want = 0, got = 0;
          for (int k = 0; k < 16; ++k) {
            const std::size_t at =
                (static_cast<std::size_t>(by + k / 4) * page.width + bx + k % 4) * 4;
            // Sixteen opaque pixels at 255 add up to 255, so the sums are in ordinary colour
            // levels.
            want += page.rgba[at + c] * page.rgba[at + 3] / (255.0 * 16);
            got += back.rgba[at + c] * back.rgba[at + 3] / (255.0 * 16);
          }
          // A tile counts by its worst colour channel; alpha matters only through the product.
          difference = std::max(difference, std::fabs(want - got));
        }
        sum += difference;
        largest = std::max(largest, static_cast<int>(difference));
        ++count;
      }
    }
    EXPECT_LT(sum / count, 1);
    EXPECT_LT(largest, 24);
  }
}

}  // namespace
}  // namespace korvane::art
