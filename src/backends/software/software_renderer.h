#pragma once
// Draws a draw list into an RGBA image with no window: the same quads the SDL renderer draws,
// pictures sampled nearest, glyphs read from their distance field, blended with straight alpha
// over opaque black. For screenshots without a display and for checking frames in tests.
#include <vector>

#include "backends/quads/atlas_art.h"
#include "backends/quads/draw_quads.h"

namespace korvane {

class DrawList;

class SoftwareRenderer {
 public:
  explicit SoftwareRenderer(AtlasArt art) : art_(std::move(art)) {}

  // Draws over `target`, which keeps its size (the screen's size in pixels).
  void Draw(const DrawList& list, RgbaImage& target);
  void DrawQuad(const Quad& quad, RgbaImage& target) const;

 private:
  // How far inside a glyph's outline the font page's point (u, v) lies, in page pixels.
  float Inside(const RgbaImage& page, float u, float v) const;

  AtlasArt art_;
  std::vector<Quad> quads_;
};

// A black image of the screen's size, ready to be drawn on.
RgbaImage BlankScreen(int width, int height);

}  // namespace korvane
