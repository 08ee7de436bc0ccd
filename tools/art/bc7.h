// Pages as BC7 blocks (BPTC), which an OpenGL renderer keeps at one byte a pixel instead of four:
// each 4x4 block is written in whichever of two of the format's modes comes closer to it.
// Mode 6 draws the block's colours from one line through RGBA with 16 steps (flat fills,
// gradients, soft edges); mode 1, for opaque blocks only, splits the block into two shapes with
// a line of 8 steps each (an outline between two fills).
#pragma once

#include <cstdint>
#include <vector>

#include "raster.h"

namespace korvane::art {

// The blocks of the image, row by row of blocks from the top; a side that is not a multiple of 4
// repeats its last pixels.
std::vector<std::uint8_t> EncodeBc7(const Image& image);

// The pixels of blocks EncodeBc7 wrote (modes 1 and 6). Throws std::runtime_error on a block of
// another mode.
Image DecodeBc7(const std::vector<std::uint8_t>& blocks, int width, int height);

}  // namespace korvane::art
