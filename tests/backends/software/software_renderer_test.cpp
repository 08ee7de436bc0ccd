#include "backends/software/software_renderer.h"

#include <gtest/gtest.h>

#include <cmath>

namespace korvane {
namespace {

// A 2 x 2 page: red, green on top; blue, half-transparent white below. The glyph page after it
// is a row of 8 texels of distance field whose glyph begins 4.1 texels from its left.
AtlasArt TwoByTwo() {
  AtlasArt art;
  art.pages.push_back({2, 2, {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 128}});
  RgbaImage field{8, 1, {}};
  for (int x = 0; x < 8; ++x) {
    const float inside = static_cast<float>(x) + 0.5f - 4.1f;
    const auto alpha = static_cast<std::uint8_t>(std::lround(128 + 32 * inside));
    field.pixels.insert(field.pixels.end(), {255, 255, 255, alpha});
  }
  art.pages.push_back(field);
  return art;
}

// The page drawn 4 x 4 with its centre at (2, 2) on a 4 x 4 screen, turned or mirrored.
Quad Whole(float rotation, float width) {
  static const Picture pic{"p", 0, 0, 0, 2, 2};
  DrawItem item;
  item.picture = &pic;
  item.x = 2;
  item.y = 2;
  // A negative width mirrors the picture left to right about its centre.
  item.width = width;
  item.height = 4;
  item.rotation = rotation;
  std::vector<Quad> quads;
  AppendQuads(item, {}, 1, quads);
  // If no quad was made, at() throws instead of reading past the end.
  return quads.at(0);
}

std::array<int, 4> Pixel(const RgbaImage& image, int x, int row) {
  const std::uint8_t* p = image.At(x, row);
  return {p[0], p[1], p[2], p[3]};
}

TEST(SoftwareRenderer, SamplesThePageTurnedAndMirrored) {
  const SoftwareRenderer renderer(TwoByTwo());
  using P = std::array<int, 4>;
  // White at alpha 128 over opaque black gives 255 * 128 / 255 = 128 per channel, and the screen
  // stays opaque.
  const P red{255, 0, 0, 255}, green{0, 255, 0, 255}, blue{0, 0, 255, 255},
      grey{128, 128, 128, 255};
  // Turning left by a quarter brings the right column to the top: green and grey above, red and
  // blue below.
  const struct {
    const char* name;
    float rotation, width;
    P topLeft, topRight, bottomLeft, bottomRight;  // image rows from the top
  } cases[] = {
      {"upright", 0, 4, red, green, blue, grey},
      {"mirrored", 0, -4, green, red, grey, blue},
      {"turned a quarter left", 90, 4, green, grey, red, blue},
  };
  for (const auto& c : cases) {
    // Each case needs a fresh screen, since the half-transparent pixel blends with whatever is
    // already there.
    RgbaImage screen = BlankScreen(4, 4);
    renderer.DrawQuad(Whole(c.rotation, c.width), screen);
    EXPECT_EQ(Pixel(screen, 0, 0), c.topLeft) << c.name;
    EXPECT_EQ(Pixel(screen, 3, 0), c.topRight) << c.name;
    EXPECT_EQ(Pixel(screen, 0, 3), c.bottomLeft) << c.name;
    // Half-transparent white over black.
    EXPECT_EQ(Pixel(screen, 3, 3), c.bottomRight) << c.name;
  }
}

TEST(SoftwareRenderer, ColourMultipliesAndPlainRectanglesCoverOnlyTheirArea) {
  const SoftwareRenderer renderer(TwoByTwo());
  RgbaImage screen = BlankScreen(4, 4);
  Quad tinted = Whole(0, 4);
  // The tint's alpha multiplies that of the page: opaque red becomes alpha 128 and lands on black
  // as 128.
  tinted.color = {255, 255, 255, 128};
  renderer.DrawQuad(tinted, screen);
  EXPECT_EQ(Pixel(screen, 0, 0), (std::array<int, 4>{128, 0, 0, 255}));

  Quad plain;  // a plain 1 x 1 yellow square in the bottom-left pixel
  plain.corner = {Vec2{0, 0}, Vec2{1, 0}, Vec2{1, 1}, Vec2{0, 1}};
  plain.color = {255, 255, 0, 255};
  RgbaImage fresh = BlankScreen(4, 4);
  renderer.DrawQuad(plain, fresh);
  EXPECT_EQ(Pixel(fresh, 0, 3), (std::array<int, 4>{255, 255, 0, 255}));
  // The neighbours to the right and above stay black, so the edges at 1 do not spill over.
  EXPECT_EQ(Pixel(fresh, 1, 3), (std::array<int, 4>{0, 0, 0, 255}));
  EXPECT_EQ(Pixel(fresh, 0, 2), (std::array<int, 4>{0, 0, 0, 255}));
}

// Drawn three times its size, a glyph's edge is still one pixel wide: its field is read between
// texels and turned into coverage over one screen pixel. Its outline is read from the same
// field, as wide as asked, with the glyph over it.
TEST(SoftwareRenderer, AGlyphMagnifiedThreefoldKeepsEdgesOnePixelWide) {
  const SoftwareRenderer renderer(TwoByTwo());
  Quad glyph;
  glyph.page = 1;
  glyph.corner = {Vec2{0, 0}, Vec2{24, 0}, Vec2{24, 1}, Vec2{0, 1}};
  glyph.texel = {Vec2{0, 1}, Vec2{8, 1}, Vec2{8, 0}, Vec2{0, 0}};
  RgbaImage plain = BlankScreen(24, 1);
  renderer.DrawQuad(glyph, plain);
  glyph.outline = {0, 0, 255, 255};
  glyph.outlineWidth = 3;
  RgbaImage outlined = BlankScreen(24, 1);
  renderer.DrawQuad(glyph, outlined);
  using P = std::array<int, 4>;
  // The glyph's edge, at 4.1 texels, is 12.3 pixels in: pixel 12 is 0.7 covered; its outline
  // begins 3 pixels further out, at 9.3.
  const P black{0, 0, 0, 255}, white{255, 255, 255, 255}, blue{0, 0, 255, 255};
  const struct {
    int x;
    P plain, outlined;
  } cases[] = {{8, black, black},  {9, black, {0, 0, 179, 255}},
               {11, black, blue},  {12, {179, 179, 179, 255}, {179, 179, 255, 255}},
               {13, white, white}, {23, white, white}};
  for (const auto& c : cases) {
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(Pixel(plain, c.x, 0)[k], c.plain[k], 8) << c.x;
      EXPECT_NEAR(Pixel(outlined, c.x, 0)[k], c.outlined[k], 8) << c.x;
    }
  }
}

}  // namespace
}  // namespace korvane
