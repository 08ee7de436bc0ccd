#pragma once
// The atlas's pixels: every page of pictures and the glyph page, read from the PNGs the art
// build writes, with the glyph fonts of the same index; and for the desktop game, the same
// pages as the raw files it maps (korvane-atlas --raw-pages), with the scene each page is for.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "backends/quads/glyph_fonts.h"

namespace korvane {

class Assets;

// RGBA, 8 bits each, straight alpha, rows from the top.
struct RgbaImage {
  int width = 0, height = 0;
  std::vector<std::uint8_t> pixels;
  const std::uint8_t* At(int x, int y) const {
    return &pixels[(static_cast<size_t>(y) * width + x) * 4];
  }
  std::uint8_t* At(int x, int y) { return &pixels[(static_cast<size_t>(y) * width + x) * 4]; }
};

RgbaImage ReadPng(const std::filesystem::path& file);  // throws ContentError
void WritePng(const std::filesystem::path& file,
              const RgbaImage& image);  // throws std::runtime_error

struct AtlasArt {
  std::vector<RgbaImage> pages;  // the picture pages in index order, then the glyph page
  std::vector<float> scales;     // per page, its pixels per pixel of the index (PageUse); 1 if none
  GlyphFonts fonts;
  int fontPage() const { return static_cast<int>(pages.size()) - 1; }
};

// The pages `assets` loaded from `atlasIndex` (LoadAtlasIndex), and that index's glyph page and
// fonts. Throws ContentError naming the file that is missing or unreadable.
AtlasArt LoadAtlasArt(const Assets& assets, const std::filesystem::path& atlasIndex);

// A raw page file: "KVRGBA01", the width and the height as 32-bit little-endian numbers, then
// the rows of RGBA from the top; or "KVRGB565" and rows of 16-bit little-endian 5-6-5 colours
// (red in the high bits), for a page of opaque pictures only. It is mapped rather than read, so its
// pixels come in from the page cache only as a texture is made of them; Release gives that memory
// back afterwards and the mapping stays, so the texture can be made again later.
class RawPage {
 public:
  // Throws ContentError naming the file when it is missing, not a raw page, or of the wrong length.
  explicit RawPage(const std::filesystem::path& file);
  ~RawPage();
  RawPage(RawPage&& other) noexcept;
  RawPage& operator=(RawPage&& other) noexcept;

  int width() const { return width_; }
  int height() const { return height_; }
  bool rgb565() const { return rgb565_; }
  int RowBytes() const { return width_ * (rgb565_ ? 2 : 4); }
  const std::uint8_t* Row(int y) const { return pixels_ + static_cast<size_t>(y) * RowBytes(); }
  void ReleaseRowsBefore(int y) const;  // the rows above y are no longer wanted in memory

 private:
  void Unmap();

  std::uint8_t* mapping_ = nullptr;
  size_t length_ = 0;
  const std::uint8_t* pixels_ = nullptr;
  int width_ = 0, height_ = 0;
  bool rgb565_ = false;
};

// Which scene draws a page's pictures: empty for every scene. A page made when drawn (a level's
// background band) is not made ahead of need. A page may hold its pictures smaller than the
// index counts them (the game draws them smaller): `scale` of its pixels to one of the index's.
struct PageUse {
  std::string scene;
  bool whenDrawn = false;
  float scale = 1;
};

struct RawAtlas {
  std::vector<RawPage> pages;  // the picture pages in index order, then the glyph page
  std::vector<PageUse> use;    // one per page; the glyph page is for every scene
  GlyphFonts fonts;
  int fontPage() const { return static_cast<int>(pages.size()) - 1; }
};

// The raw pages ("rawPages", "rawFontPage"), their "pageUse" and the fonts of an atlas index.
// Every page file is checked now. Throws ContentError naming the file that is missing or damaged.
RawAtlas LoadRawAtlas(const std::filesystem::path& atlasIndex);

}  // namespace korvane
