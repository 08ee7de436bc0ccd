// Rasterising pictures with rsvg-convert and holding the result as straight-alpha RGBA pixels.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "svg_picture.h"

namespace korvane::art {

struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;  // row-major, top row first, 4 bytes per pixel
};

// Every pixel fully opaque (alpha 255): the game draws such a picture without blending and
// leaves out what lies wholly under it.
bool Opaque(const Image& image);

// Runs rsvg-convert on every picture at the given zoom, several at a time, into PNG files under
// workDir, and loads them. Throws std::runtime_error naming the first picture that failed,
// with rsvg-convert's own message.
std::vector<Image> RasterisePictures(const std::vector<SvgPicture>& pictures, double scale,
                                     const std::filesystem::path& workDir);

}  // namespace korvane::art
