/*
 * Turns font requests into one texture page and a JSON index describing it. Each font file is
 * loaded and checked first, then all fonts are packed together, starting again on a page twice as
 * large until they fit. The glyph rectangles from the successful attempt drive both the cropping
 * of the page and the index, so they must come from the same run as the coverage bytes.
 */
#include "font_atlas.h"

#include <stb/stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace korvane::art {
namespace fs = std::filesystem;

namespace {

constexpr int kFirstChar = 32;
constexpr int kCharCount = 126 - 32 + 1;
// Clear pixels stb_truetype leaves between glyphs, and the spare rows kept under the lowest one
// when the page is cropped.
constexpr int kPadding = 2;

std::vector<unsigned char> ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error(path.string() + ": font file missing or unreadable");
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

double Round2(float value) {
  return std::round(static_cast<double>(value) * 100.0) / 100.0;
}

// info keeps a pointer into data, so the bytes must stay alive and in place for as long as info is
// used. chars holds one packed rectangle per character, indexed by its code less kFirstChar.
struct LoadedFont {
  std::vector<unsigned char> data;
  stbtt_fontinfo info{};
  std::vector<stbtt_packedchar> chars = std::vector<stbtt_packedchar>(kCharCount);
};

// Packs every font at the given page size; false when the glyphs do not all fit.
bool PackAll(std::vector<LoadedFont>& loaded, const std::vector<FontRequest>& fonts, int size,
             std::vector<unsigned char>& coverage) {
  // Wiped on every attempt, so nothing drawn by a failed smaller one remains.
  coverage.assign(static_cast<std::size_t>(size) * size, 0);
  stbtt_pack_context context;
  if (!stbtt_PackBegin(&context, coverage.data(), size, size, 0, kPadding, nullptr)) return false;
  bool fits = true;
  // Stops at the first font that does not fit. The rectangles filled in so far are then of no use,
  // and the next attempt writes them anew.
  for (std::size_t i = 0; i < fonts.size() && fits; ++i)
    fits = stbtt_PackFontRange(&context, loaded[i].data.data(), 0, fonts[i].pixelHeight, kFirstChar,
                               kCharCount, loaded[i].chars.data()) != 0;
  // Reached whether or not the fonts fitted, since the context holds memory that must be given
  // back.
  stbtt_PackEnd(&context);
  return fits;
}

nlohmann::json DescribeFont(const LoadedFont& font, const FontRequest& request) {
  // Font units to pixels. With ascent 1600, descent -400 and a height of 32 the scale is 32 / 2000
  // = 0.016, giving 25.6 and -6.4.
  const float scale = stbtt_ScaleForPixelHeight(&font.info, request.pixelHeight);
  int ascent = 0;
  int descent = 0;
  int lineGap = 0;
  stbtt_GetFontVMetrics(&font.info, &ascent, &descent, &lineGap);

  nlohmann::json glyphs = nlohmann::json::array();
  for (int i = 0; i < kCharCount; ++i) {
    const stbtt_packedchar& c = font.chars[static_cast<std::size_t>(i)];
    glyphs.push_back({{"char", kFirstChar + i},
                      {"x", c.x0},
                      {"y", c.y0},
                      {"w", c.x1 - c.x0},
                      {"h", c.y1 - c.y0},
                      {"xoff", Round2(c.xoff)},
                      {"yoff", Round2(c.yoff)},
                      {"xadvance", Round2(c.xadvance)}});
  }
  // Tries all 95 x 95 ordered pairs but stores only those with an adjustment, so a pair absent
  // from the list means zero. The order matters: a is the left character.
  nlohmann::json kerning = nlohmann::json::array();
  for (int a = kFirstChar; a < kFirstChar + kCharCount; ++a)
    for (int b = kFirstChar; b < kFirstChar + kCharCount; ++b)
      if (const int kern = stbtt_GetCodepointKernAdvance(&font.info, a, b); kern != 0)
        kerning.push_back({a, b, Round2(static_cast<float>(kern) * scale)});

  return {{"file", request.ttf.filename().string()},
          {"pixelHeight", request.pixelHeight},
          {"ascent", Round2(static_cast<float>(ascent) * scale)},
          {"descent", Round2(static_cast<float>(descent) * scale)},
          {"lineGap", Round2(static_cast<float>(lineGap) * scale)},
          {"glyphs", glyphs},
          {"kerning", kerning}};
}

}  // namespace

FontRequest ParseFontRequest(const std::string& text) {
  // The first '=' and the last ':' are the separators, so the path may hold either sign itself:
  // "b=C:/x.ttf:32" gives the path "C:/x.ttf".
  const auto equals = text.find('=');
  const auto colon = text.rfind(':');
  if (equals == std::string::npos || colon == std::string::npos || colon < equals || equals == 0)
    throw std::runtime_error("font request \"" + text + "\" must read name=path.ttf:size");
  FontRequest request{text.substr(0, equals), text.substr(equals + 1, colon - equals - 1), 0};
  try {
    request.pixelHeight = std::stof(text.substr(colon + 1));
  } catch (const std::exception&) {
    // std::stof throws on text with no leading number as well as on one out of range; both are
    // reported as the request's fault.
    throw std::runtime_error("font request \"" + text + "\" has no pixel size after ':'");
  }
  if (request.pixelHeight < 4 || request.pixelHeight > 256)
    throw std::runtime_error("font request \"" + text + "\": pixel size must be 4..256");
  return request;
}

FontAtlas BuildFontAtlas(const std::vector<FontRequest>& fonts, int maxSize) {
  // Sized once up front: the elements must not move after stbtt_InitFont has stored pointers to
  // their data.
  std::vector<LoadedFont> loaded(fonts.size());
  for (std::size_t i = 0; i < fonts.size(); ++i) {
    loaded[i].data = ReadFile(fonts[i].ttf);
    // Index 0 takes the first face when the file is a collection of several.
    const int offset = stbtt_GetFontOffsetForIndex(loaded[i].data.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&loaded[i].info, loaded[i].data.data(), offset))
      throw std::runtime_error(fonts[i].ttf.string() + ": not a TrueType font");
  }

  std::vector<unsigned char> coverage;
  int size = 256;
  while (!PackAll(loaded, fonts, size, coverage)) {
    if (size >= maxSize)
      throw std::runtime_error("fonts do not fit on one " + std::to_string(maxSize) +
                               " px page; request smaller sizes");
    size *= 2;
  }

  // The rows below the last glyph are left off: the page is a texture the game holds.
  int height = 1;
  for (const LoadedFont& font : loaded)
    for (const stbtt_packedchar& c : font.chars)
      height = std::max(height, std::min(size, static_cast<int>(c.y1) + kPadding));
  // Rows are stored one after another at the full width, so shortening the buffer drops only the
  // bottom ones.
  coverage.resize(static_cast<std::size_t>(size) * height);
  FontAtlas atlas;
  atlas.page = {size, height, std::vector<std::uint8_t>(coverage.size() * 4)};
  // Only alpha varies, so a colour multiplied in when drawing tints the text without dark edges.
  for (std::size_t p = 0; p < coverage.size(); ++p) {
    atlas.page.rgba[p * 4 + 0] = 255;
    atlas.page.rgba[p * 4 + 1] = 255;
    atlas.page.rgba[p * 4 + 2] = 255;
    atlas.page.rgba[p * 4 + 3] = coverage[p];
  }
  atlas.index = nlohmann::json::object();
  for (std::size_t i = 0; i < fonts.size(); ++i)
    atlas.index[fonts[i].name] = DescribeFont(loaded[i], fonts[i]);
  return atlas;
}

}  // namespace korvane::art
