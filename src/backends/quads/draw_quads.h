#pragma once
// What a backend puts on screen for one draw item: textured quads. A sprite or image is one
// quad (cut by its fill fraction, mirrored by a negative size, turned about the item's centre);
// a text is one quad per glyph from the glyph page; a picture-less image is a plain rectangle,
// and a picture without pixels a rectangle in kMissingPictureColor.
// Every renderer draws the same quads, so they agree. A renderer that reads the glyph page as a
// distance field draws a text's outline from it; the desktop's, which reads coverage, draws
// each glyph again around itself.
#include <array>
#include <vector>

#include "backends/quads/glyph_fonts.h"
#include "platform/host/draw_list.h"

namespace korvane {

struct Quad {
  int page = -1;  // an atlas page, `fontPage` for glyphs, -1 for a plain colour
  // Corners in screen pixels (origin bottom left, y up) and the texture points they show, in
  // page pixels (origin top left), in the order bottom left, bottom right, top right, top left
  // of the unturned, unmirrored rectangle.
  std::array<Vec2, 4> corner;
  std::array<Vec2, 4> texel;
  Color32 color;
  bool opaque = false;  // every pixel it shows is opaque: drawn without blending
  // A glyph's outline read from its field: this colour, this many screen pixels wide round it.
  Color32 outline{0, 0, 0, 0};
  float outlineWidth = 0;
};

enum class Outlines { FromField, AsCopies };

// The smallest upright rectangle holding a quad, in screen pixels.
struct QuadBounds {
  float left, bottom, right, top;
  explicit QuadBounds(const Quad& q);
};

// The colour a picture without pixels is drawn in, so a missing picture cannot go unseen.
inline constexpr Color32 kMissingPictureColor{255, 0, 255, 255};

// Appends the item's quads to `out`; glyphs use texture page `fontPage`.
void AppendQuads(const DrawItem& item, const GlyphFonts& fonts, int fontPage,
                 std::vector<Quad>& out, Outlines outlines = Outlines::AsCopies);

}  // namespace korvane
