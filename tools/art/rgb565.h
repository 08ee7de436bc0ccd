// A page of opaque pictures at 16 bits a pixel for the desktop game: half the texture memory of
// RGBA, which llvmpipe samples as it stands (docs/performance.md).
#pragma once

#include <cstdint>
#include <vector>

#include "raster.h"

namespace korvane::art {

// The image's colours as 5-6-5 (red in the high bits), alpha dropped. An ordered dither (4x4
// Bayer) spreads each colour's rounding over neighbouring pixels, so the sky's and the ground's
// gradients do not fall into bands of 8 levels of red and blue.
std::vector<std::uint16_t> ToRgb565(const Image& image);

}  // namespace korvane::art
