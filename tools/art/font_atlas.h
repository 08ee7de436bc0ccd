// A glyph atlas of TTF fonts for the game's texts: each glyph as a signed distance field, so a
// text is drawn sharp at any size and any screen density.
#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "raster.h"

namespace korvane::art {

struct FontRequest {
  std::string name;  // how the game refers to this face, e.g. "bold"
  std::filesystem::path ttf;
  float pixelHeight = 32;  // ascent to descent, in pixels of the field
};

// How a field page's alpha holds the distance to a glyph's outline: alpha = onEdge + perPixel
// times the distance in page pixels, positive inside the glyph; it reaches 0 at `reach` pixels
// outside, where each glyph's field ends. An eighth of the largest font's size reaches far
// enough for the outlines the game draws round its texts.
struct FieldCode {
  static constexpr int onEdge = 128;
  int reach = 4;
  float perPixel() const { return static_cast<float>(onEdge) / static_cast<float>(reach); }
};

struct FontAtlas {
  Image field;     // white glyphs whose alpha is the distance field (`code`)
  Image coverage;  // the same page thresholded: alpha is the coverage at the field's size
  FieldCode code;
  nlohmann::json index;  // per font: metrics, glyphs and kerning pairs
};

// The characters the atlas holds: the code points of a JSON file's "ranges", pairs of the first
// and the last, e.g. {"ranges": [[32, 126]]}, and, when it names a folder of text tables in
// "texts" (relative to the file), every character their texts use, so the pages hold exactly
// what the game's languages write. Throws std::runtime_error naming the file when it is
// missing, is not JSON, a range is malformed or a table is not UTF-8 JSON.
std::vector<int> ReadGlyphSet(const std::filesystem::path& file);

// Makes the field of every character of `chars` in every requested font on one page of at
// most maxSize square. Throws std::runtime_error naming the font file when it is missing,
// unreadable or lacks a character, or when the glyphs do not fit.
FontAtlas BuildFontAtlas(const std::vector<FontRequest>& fonts, const std::vector<int>& chars,
                         int maxSize);

// Parses "name=path:size". Throws std::runtime_error on a malformed request.
FontRequest ParseFontRequest(const std::string& text);

}  // namespace korvane::art
