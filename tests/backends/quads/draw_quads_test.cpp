#include "backends/quads/draw_quads.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace korvane {
namespace {

// A 40 x 20 picture at (10, 30) on page 2, drawn 40 x 20 about (100, 50).
Picture Pic() {
  Picture p;
  p.name = "pic";
  p.page = 2;
  p.x = 10;
  p.y = 30;
  p.width = 40;
  p.height = 20;
  return p;
}

DrawItem Item(const Picture* picture) {
  DrawItem item;
  item.kind = DrawItem::Kind::Image;
  item.picture = picture;
  item.x = 100;
  item.y = 50;
  item.width = 40;
  item.height = 20;
  return item;
}

void ExpectNear(Vec2 got, Vec2 want, const char* what) {
  EXPECT_NEAR(got.x, want.x, 1e-3) << what;
  EXPECT_NEAR(got.y, want.y, 1e-3) << what;
}

struct PictureCase {
  const char* name;
  void (*change)(DrawItem&);
  std::array<Vec2, 4> corner;  // bottom left, bottom right, top right, top left of the picture
  std::array<Vec2, 4> texel;
};

TEST(DrawQuads, PictureIsPlacedCutMirroredAndTurned) {
  const Picture pic = Pic();
  const PictureCase cases[] = {
      {"plain",
       [](DrawItem&) {},
       {{{80, 40}, {120, 40}, {120, 60}, {80, 60}}},
       {{{10, 50}, {50, 50}, {50, 30}, {10, 30}}}},
      // The picture's left edge shows on the right.
      {"mirrored",
       [](DrawItem& i) { i.width = -40; },
       {{{120, 40}, {80, 40}, {80, 60}, {120, 60}}},
       {{{10, 50}, {50, 50}, {50, 30}, {10, 30}}}},
      {"upside down",
       [](DrawItem& i) { i.height = -20; },
       {{{80, 60}, {120, 60}, {120, 40}, {80, 40}}},
       {{{10, 50}, {50, 50}, {50, 30}, {10, 30}}}},
      // Counter-clockwise: the bottom edge ends up on the right.
      {"turned 90",
       [](DrawItem& i) { i.rotation = 90; },
       {{{110, 30}, {110, 70}, {90, 70}, {90, 30}}},
       {{{10, 50}, {50, 50}, {50, 30}, {10, 30}}}},
      {"horizontal fill keeps the left quarter",
       [](DrawItem& i) {
         i.fillMethod = Image::Fill::Horizontal;
         i.fillAmount = 0.25f;
       },
       {{{80, 40}, {90, 40}, {90, 60}, {80, 60}}},
       {{{10, 50}, {20, 50}, {20, 30}, {10, 30}}}},
      {"vertical fill keeps the bottom half",
       [](DrawItem& i) {
         i.fillMethod = Image::Fill::Vertical;
         i.fillAmount = 0.5f;
       },
       {{{80, 40}, {120, 40}, {120, 50}, {80, 50}}},
       {{{10, 50}, {50, 50}, {50, 40}, {10, 40}}}},
      // Mirroring applies to what the fill kept: the left part of the picture, shown on the right.
      {"mirrored fill",
       [](DrawItem& i) {
         i.width = -40;
         i.fillMethod = Image::Fill::Horizontal;
         i.fillAmount = 0.5f;
       },
       {{{120, 40}, {100, 40}, {100, 60}, {120, 60}}},
       {{{10, 50}, {30, 50}, {30, 30}, {10, 30}}}},
  };
  for (const PictureCase& c : cases) {
    DrawItem item = Item(&pic);
    item.color = {10, 20, 30, 40};
    c.change(item);
    std::vector<Quad> quads;
    AppendQuads(item, {}, 9, quads);
    ASSERT_EQ(quads.size(), 1u) << c.name;
    EXPECT_EQ(quads[0].page, 2) << c.name;
    EXPECT_EQ(quads[0].color, (Color32{10, 20, 30, 40})) << c.name;
    for (int i = 0; i < 4; ++i) {
      ExpectNear(quads[0].corner[i], c.corner[i], c.name);
      ExpectNear(quads[0].texel[i], c.texel[i], c.name);
    }
  }
}

TEST(DrawQuads, EmptyFillDrawsNothing) {
  const Picture pic = Pic();
  DrawItem item = Item(&pic);
  item.fillMethod = Image::Fill::Horizontal;
  item.fillAmount = 0;
  std::vector<Quad> quads;
  AppendQuads(item, {}, 9, quads);
  EXPECT_TRUE(quads.empty());
}

TEST(DrawQuads, PlainRectangleAndMissingPictureHaveNoTexture) {
  Picture missing;
  missing.name = "nowhere";  // a placeholder: no page
  DrawItem plain = Item(nullptr);
  plain.color = {1, 2, 3, 4};
  std::vector<Quad> quads;
  AppendQuads(plain, {}, 9, quads);
  AppendQuads(Item(&missing), {}, 9, quads);
  ASSERT_EQ(quads.size(), 2u);
  EXPECT_EQ(quads[0].page, -1);
  EXPECT_EQ(quads[0].color, (Color32{1, 2, 3, 4}));
  EXPECT_EQ(quads[1].page, -1);
  EXPECT_EQ(quads[1].color, kMissingPictureColor);
}

// One face, 10 px high (ascent 8, descent -2): "A" is 5 x 8 at (100, 200) in the page and
// advances 6; the pair "AA" is kerned by -1. It holds no '?'.
GlyphFonts Fonts() {
  GlyphFont f;
  f.name = "regular";
  f.pixelHeight = 10;
  f.ascent = 8;
  f.descent = -2;
  f.glyphs = {{' ', {0, 0, 0, 0, 0, 0, 3}}, {'A', {100, 200, 5, 8, 0, -8, 6}}};
  f.kerning = {{'A', 'A', -1}};
  GlyphFonts fonts;
  fonts.fonts.push_back(f);
  return fonts;
}

DrawItem TextItem(const char* text, Text::Align align) {
  DrawItem item;
  item.kind = DrawItem::Kind::Text;
  item.text = text;
  item.fontSize = 20;  // twice the face's size
  item.align = align;
  item.width = 100;
  item.height = 40;
  return item;
}

// An outline is each glyph drawn first in the outline colour at eight points around it, as
// faded as the text, and then the glyph itself on top; or, read from the field, the glyph's
// own quad with the outline's colour and width.
TEST(DrawQuads, AnOutlinedTextDrawsItsGlyphsAroundThemFirst) {
  const GlyphFonts fonts = Fonts();
  DrawItem item = TextItem("AA", Text::Align::Center);
  item.color = {255, 255, 255, 128};
  item.outline = {20, 10, 0, 255};
  std::vector<Quad> plain, outlined;
  AppendQuads(TextItem("AA", Text::Align::Center), fonts, 7, plain);
  AppendQuads(item, fonts, 7, outlined);
  ASSERT_EQ(outlined.size(), plain.size() * 9);
  for (size_t i = 0; i < plain.size(); ++i) {
    const Quad& glyph = outlined[outlined.size() - plain.size() + i];
    ExpectNear(glyph.corner[0], plain[i].corner[0], "the glyph on top");
    EXPECT_EQ(glyph.color, item.color);
  }
  float farthest = 0;
  for (size_t i = 0; i + plain.size() < outlined.size(); ++i) {
    const Quad& q = outlined[i];
    const Quad& glyph = plain[i % plain.size()];
    EXPECT_EQ(q.color, (Color32{20, 10, 0, 128}));
    const float dx = q.corner[0].x - glyph.corner[0].x, dy = q.corner[0].y - glyph.corner[0].y;
    EXPECT_GT(dx * dx + dy * dy, 1) << "an outline quad is moved off its glyph";
    farthest = std::max(farthest, std::max(std::fabs(dx), std::fabs(dy)));
  }
  EXPECT_LE(farthest, 1.61f);  // 8 % of the 20 px size, at least 1.5 px

  // A renderer that reads distance fields draws the outline from each glyph's own quad.
  std::vector<Quad> fromField;
  AppendQuads(item, fonts, 7, fromField, Outlines::FromField);
  ASSERT_EQ(fromField.size(), plain.size());
  for (size_t i = 0; i < plain.size(); ++i) {
    ExpectNear(fromField[i].corner[0], plain[i].corner[0], "the glyph itself");
    EXPECT_EQ(fromField[i].color, item.color);
    EXPECT_EQ(fromField[i].outline, (Color32{20, 10, 0, 128}));
    EXPECT_FLOAT_EQ(fromField[i].outlineWidth, 1.6f);
  }
  EXPECT_EQ(plain[0].outline.a, 0) << "a text without an outline has none";
}

TEST(DrawQuads, TextLinesAreKernedAlignedAndCentred) {
  const GlyphFonts fonts = Fonts();
  struct Case {
    const char* text;
    Text::Align align;
    std::vector<Vec2> bottomLeft;  // of each glyph quad
  };
  // "AA" is (6 + 6 - 1) * 2 = 22 px wide; the line is 20 px high with its baseline 6 below the
  // centre, so a glyph spans from 6 below to 10 above.
  const Case cases[] = {
      {"AA", Text::Align::Center, {{-11, -6}, {-1, -6}}},
      {"AA", Text::Align::Left, {{-50, -6}, {-40, -6}}},
      {"AA", Text::Align::Right, {{28, -6}, {38, -6}}},
      {"A A", Text::Align::Left, {{-50, -6}, {-32, -6}}},
      // Two lines of 20 px centred: baselines 4 above and 16 below the centre.
      {"A\nA", Text::Align::Left, {{-50, 4}, {-50, -16}}},
      {"A\xC3\xA9", Text::Align::Left, {{-50, -6}}},  // no glyph for '?' here: only the A shows
  };
  for (const Case& c : cases) {
    std::vector<Quad> quads;
    AppendQuads(TextItem(c.text, c.align), fonts, 7, quads);
    ASSERT_EQ(quads.size(), c.bottomLeft.size()) << c.text;
    for (size_t i = 0; i < quads.size(); ++i) {
      ExpectNear(quads[i].corner[0], c.bottomLeft[i], c.text);
      ExpectNear(quads[i].corner[2], {c.bottomLeft[i].x + 10, c.bottomLeft[i].y + 16}, c.text);
      ExpectNear(quads[i].texel[0], {100, 208}, c.text);
      EXPECT_EQ(quads[i].page, 7);
    }
  }
}

// A text is UTF-8: a character beyond ASCII that the font holds is drawn, one it does not
// hold is its '?', and a byte that begins no character is one '?'.
TEST(DrawQuads, TextsAreReadAsUtf8) {
  GlyphFonts fonts = Fonts();
  std::vector<GlyphFont::Entry>& glyphs = fonts.fonts[0].glyphs;
  glyphs.insert(glyphs.begin() + 1, {'?', {300, 0, 5, 8, 0, -8, 6}});
  glyphs.push_back({U'\u00e9', {200, 0, 5, 8, 0, -8, 6}});  // é
  glyphs.push_back({U'\u0416', {400, 0, 5, 8, 0, -8, 6}});  // Ж
  glyphs.push_back({U'\U0001F600', {500, 0, 5, 8, 0, -8, 6}});
  const struct {
    const char* text;
    std::vector<float> pageX;  // of each glyph drawn
  } cases[] = {
      {"A\xC3\xA9", {100, 200}},
      {"\xD0\x96\xF0\x9F\x98\x80", {400, 500}},
      {"\xE4\xB8\xAD", {300}},  // 中, not held
      {"A\xFF"
       "A",
       {100, 300, 100}},  // a stray byte
      {"\xC3"
       "A",
       {300, 100}},                    // a character cut short
      {"A\xE4\xB8", {100, 300, 300}},  // cut short at the end: each byte alone
  };
  for (const auto& c : cases) {
    std::vector<Quad> quads;
    AppendQuads(TextItem(c.text, Text::Align::Left), fonts, 7, quads);
    std::vector<float> pageX(quads.size());
    for (size_t i = 0; i < quads.size(); ++i) pageX[i] = quads[i].texel[0].x;
    EXPECT_EQ(pageX, c.pageX) << c.text;
  }
}

TEST(DrawQuads, FacePickedIsTheSmallestThatNeedsNoEnlarging) {
  GlyphFonts fonts;
  for (auto [name, bold, size] :
       {std::tuple{"regular32", false, 32.0f}, {"bold32", true, 32.0f}, {"bold64", true, 64.0f}}) {
    GlyphFont f;
    f.name = name;
    f.bold = bold;
    f.pixelHeight = size;
    fonts.fonts.push_back(f);
  }
  const struct {
    bool bold;
    float pixels;
    const char* face;
  } cases[] = {{true, 20, "bold32"},
               {true, 32, "bold32"},
               {true, 40, "bold64"},
               {true, 90, "bold64"},
               {false, 50, "regular32"}};
  for (const auto& c : cases) {
    const GlyphFont* f = fonts.Pick(c.bold, c.pixels);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->name, c.face) << c.pixels;
  }
}

}  // namespace
}  // namespace korvane
