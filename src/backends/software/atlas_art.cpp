#include "backends/software/atlas_art.h"

#include <future>
#include <stdexcept>
#include <vector>

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include "platform/assets.h"
#include "platform/content_reader.h"

namespace korvane {

RgbaImage ReadPng(const std::filesystem::path& file) {
  int w = 0, h = 0, channels = 0;
  stbi_uc* data = stbi_load(file.c_str(), &w, &h, &channels, 4);
  if (!data) throw ContentError(file.generic_string() + ": cannot be read as a PNG (" + stbi_failure_reason() + ")");
  RgbaImage image{w, h, std::vector<std::uint8_t>(data, data + static_cast<size_t>(w) * h * 4)};
  stbi_image_free(data);
  return image;
}

void WritePng(const std::filesystem::path& file, const RgbaImage& image) {
  if (!stbi_write_png(file.c_str(), image.width, image.height, 4, image.pixels.data(), image.width * 4))
    throw std::runtime_error(file.generic_string() + ": cannot be written");
}

AtlasArt LoadAtlasArt(const Assets& assets, const std::filesystem::path& atlasIndex) {
  AtlasArt art;
  art.fonts = LoadGlyphFonts(atlasIndex);
  // Inflating the pages is most of the game's start; each page is read on a thread of its own.
  std::vector<std::future<RgbaImage>> pages;
  for (const std::filesystem::path& page : assets.atlasPages())
    pages.push_back(std::async(std::launch::async, [page] { return ReadPng(page); }));
  pages.push_back(std::async(std::launch::async, [page = art.fonts.page] { return ReadPng(page); }));
  for (std::future<RgbaImage>& page : pages) art.pages.push_back(page.get());
  return art;
}

}  // namespace korvane
