// Packing rasterised pictures into atlas pages.
#pragma once

#include <string>
#include <vector>

#include "raster.h"

namespace korvane::art {

struct Placement {
  int page = 0;
  int x = 0;  // top-left corner of the picture's own pixels on its page
  int y = 0;
  int w = 0;
  int h = 0;
};

struct PackResult {
  std::vector<Placement> placements;  // one per input image, in input order
  std::vector<Image> pages;
};

// Packs the images into pages of at most maxSize x maxSize, opening a new page whenever the
// current one is full. Each picture's edge pixels are repeated `padding` pixels outwards (so
// filtering at its border never reads a neighbour) and a further pixel is left empty.
// Throws std::runtime_error naming the picture when one does not fit even on an empty page.
PackResult PackImages(const std::vector<Image>& images, const std::vector<std::string>& names,
                      int maxSize, int padding);

}  // namespace korvane::art
