#pragma once
// The atlas's pixels: every page of pictures and the glyph page, read from the PNGs the art
// build writes, with the glyph fonts of the same index.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "backends/software/glyph_fonts.h"

namespace korvane {

class Assets;

// RGBA, 8 bits each, straight alpha, rows from the top.
struct RgbaImage {
  int width = 0, height = 0;
  std::vector<std::uint8_t> pixels;
  const std::uint8_t* At(int x, int y) const { return &pixels[(static_cast<size_t>(y) * width + x) * 4]; }
  std::uint8_t* At(int x, int y) { return &pixels[(static_cast<size_t>(y) * width + x) * 4]; }
};

RgbaImage ReadPng(const std::filesystem::path& file);                            // throws ContentError
void WritePng(const std::filesystem::path& file, const RgbaImage& image);        // throws std::runtime_error

struct AtlasArt {
  std::vector<RgbaImage> pages;  // the picture pages in index order, then the glyph page
  GlyphFonts fonts;
  int fontPage() const { return static_cast<int>(pages.size()) - 1; }
};

// The pages `assets` loaded from `atlasIndex` (LoadAtlasIndex), and that index's glyph page and
// fonts. Throws ContentError naming the file that is missing or unreadable.
AtlasArt LoadAtlasArt(const Assets& assets, const std::filesystem::path& atlasIndex);

}  // namespace korvane
