#pragma once
// Draws the whole draw list with the software rasteriser into an RGBA buffer and shows it on a
// canvas through its 2D context: the page's way to play where the browser offers no WebGL. The
// buffer is the letterboxed screen at a fraction of the game's screen pixels, stretched to the
// canvas's CSS size by the browser; every pixel costs the page's own thread, so the fraction
// follows the time the drawing takes (Fraction).
#include <memory>
#include <vector>

#include "backends/common/letterbox.h"
#include "backends/software/software_renderer.h"
#include "platform/math.h"

namespace korvane {

class DrawList;

class Canvas2dRenderer {
 public:
  // Null when the canvas gets no 2D context either.
  static std::unique_ptr<Canvas2dRenderer> Make(const char* canvas, AtlasArt art);

  // The buffer is `bufferW` x `bufferH` (the canvas's size), cleared to `edge`, the screen
  // letterboxed into it by `box`.
  void Draw(const DrawList& list, const Letterbox& box, int bufferW, int bufferH, Color32 edge);

  // The share of the game's screen pixels the buffer holds along each side: from a half, lowered
  // while a frame's drawing takes more than its share of the frame and raised while it takes much
  // less.
  float fraction() const { return fraction_; }
  double drawMs() const { return meanMs_; }  // a frame's drawing lately, on average

 private:
  explicit Canvas2dRenderer(AtlasArt art);
  void Adapt(double drawMs);

  GlyphFonts fonts_;  // copied before the art goes to the rasteriser
  int fontPage_;
  SoftwareRenderer software_;
  RgbaImage buffer_;
  std::vector<Quad> quads_;
  float fraction_ = 0.5f;
  double meanMs_ = 0;
  int framesSinceChange_ = 0;
};

}  // namespace korvane
