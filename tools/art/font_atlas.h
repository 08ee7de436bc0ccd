// A glyph atlas of TTF fonts for the game's texts.
#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "raster.h"

namespace korvane::art {

struct FontRequest {
  std::string name;  // how the game refers to this face and size, e.g. "bold32"
  std::filesystem::path ttf;
  float pixelHeight = 32;  // ascent to descent, in pixels
};

struct FontAtlas {
  Image page;            // white glyphs whose alpha is the coverage
  nlohmann::json index;  // per font: metrics, glyphs (ASCII 32-126) and kerning pairs
};

// Rasterises ASCII 32-126 of every requested font onto one page of at most maxSize square.
// Throws std::runtime_error naming the font file when it is missing, unreadable or does not fit.
FontAtlas BuildFontAtlas(const std::vector<FontRequest>& fonts, int maxSize);

// Parses "name=path:size". Throws std::runtime_error on a malformed request.
FontRequest ParseFontRequest(const std::string& text);

}  // namespace korvane::art
