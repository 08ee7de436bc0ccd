/*
 * Moves pictures between PNG files and RgbaImage through stb, and gathers an atlas's pages into
 * one list. The glyph fonts are loaded first because they name the glyph page.
 */
#include "backends/software/atlas_art.h"

#include <stdexcept>

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include "platform/assets.h"
#include "platform/content_reader.h"

namespace korvane {

RgbaImage ReadPng(const std::filesystem::path& file) {
  int w = 0, h = 0, channels = 0;
  stbi_uc* data = stbi_load(file.c_str(), &w, &h, &channels, 4);
  if (!data) throw ContentError(file.generic_string() + ": cannot be read as a PNG (" + stbi_failure_reason() + ")");
  // The pixels are copied out before stb's buffer is freed; the byte count is worked out in
  // size_t, so a large page does not overflow int.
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
  for (const std::filesystem::path& page : assets.atlasPages()) art.pages.push_back(ReadPng(page));
  // Pushed last, since fontPage() takes the last index: after three picture pages it is 3.
  art.pages.push_back(ReadPng(art.fonts.page));
  return art;
}

}  // namespace korvane
