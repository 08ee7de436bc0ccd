// Fitting rasterised pictures to how the game draws them, so that pages hold no pixel that is
// never seen: clear borders cut off (the pivot moved so that the picture lands where it did),
// and a layer always drawn straight over another flattened into it at build time.
#pragma once

#include "raster.h"

namespace korvane::art {

// A picture's pixels as they go on a page, with its pivot (fractions, origin bottom left).
struct FittedPicture {
  Image image;
  double pivotX = 0.5, pivotY = 0.5;
  bool clear = false;  // nothing of it is left to draw
};

// Cuts off the clear rows and columns round the picture but one, so filtering at its edge still
// reads clear pixels, and moves the pivot to the same point of the picture. A wholly clear
// picture becomes one clear pixel, marked clear.
void TrimClearBorder(FittedPicture& picture);

// Draws `over` onto `under` as the game would, pivot on pivot at the same zoom (straight alpha),
// and leaves `over` one clear pixel, marked clear. Throws std::runtime_error when `over` reaches
// past `under`, which would lose its pixels there.
void FlattenOnto(FittedPicture& under, FittedPicture& over);

}  // namespace korvane::art
