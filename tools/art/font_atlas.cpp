/*
 * Turns TrueType fonts into one page of signed distance fields and a JSON index that says where
 * each glyph lies and how far the pen moves. ReadGlyphSet yields the sorted code points and
 * ParseFontRequest the faces; BuildFontAtlas takes both, makes a field for every font and
 * character, packs them and describes each font from the result. Images, names and placements are
 * parallel lists laid out font by font, each font's run in the order of the characters, and both
 * the packing and the index find a glyph by that arithmetic. An unreadable font or a missing glyph
 * throws.
 */
#include "font_atlas.h"

#include <stb/stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "pack.h"

namespace korvane::art {
namespace fs = std::filesystem;

namespace {

constexpr int kLastCodePoint = 0x10FFFF;
constexpr int kLastAscii = 126;

std::vector<unsigned char> ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error(path.string() + ": font file missing or unreadable");
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Rounds to hundredths in double, so the JSON gets a short number: 12.3456f becomes 12.35, where a
// rounded float widened to double would print a tail of stray digits.
double Round2(float value) {
  return std::round(static_cast<double>(value) * 100.0) / 100.0;
}

std::string CodePointName(int c) {
  char text[16];
  std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(c));
  return text;
}

// A font file's bytes with the parser state over them. `info` keeps pointers into `data`, so the
// bytes must live unchanged as long as `info` is used, and a copy's `info` would still point at
// the first one's bytes.
struct LoadedFont {
  std::vector<unsigned char> data;
  stbtt_fontinfo info{};
  float scale = 1;
};

// A glyph's field as a white image with the distance in its alpha; its top-left corner lies
// (xoff, yoff) from the pen on the baseline. A glyph with no outline (a space) has no pixels.
struct FieldGlyph {
  Image image;
  int xoff = 0, yoff = 0;
};

// With a reach of 4, perPixel is 128 / 4 = 32: a point on the outline gets alpha 128, one pixel
// inside 160, and four pixels outside 0.
FieldGlyph MakeField(const LoadedFont& font, int c, FieldCode code) {
  FieldGlyph glyph;
  int w = 0, h = 0;
  unsigned char* field =
      stbtt_GetCodepointSDF(&font.info, font.scale, c, code.reach, FieldCode::onEdge,
                            code.perPixel(), &w, &h, &glyph.xoff, &glyph.yoff);
  // No outline means no field. The image is left without pixels, and both BuildFontAtlas and
  // DescribeFont recognise such a glyph by its width.
  if (!field) return glyph;
  // Filling with 255 makes every colour channel white at once; the loop then has only the alpha to
  // replace.
  glyph.image = {w, h, std::vector<std::uint8_t>(static_cast<std::size_t>(w) * h * 4, 255)};
  for (std::size_t p = 0; p < static_cast<std::size_t>(w) * h; ++p)
    glyph.image.rgba[p * 4 + 3] = field[p];
  stbtt_FreeSDF(field, nullptr);
  return glyph;
}

// Builds one font's entry of the index. `chars`, `at` and `glyphs` must run in step, since one
// index reads all three. The font's own metrics come in font units and are multiplied by its scale
// to become page pixels.
nlohmann::json DescribeFont(const LoadedFont& font, const FontRequest& request,
                            const std::vector<int>& chars, const std::vector<Placement>& at,
                            const std::vector<FieldGlyph>& glyphs) {
  int ascent = 0, descent = 0, lineGap = 0;
  stbtt_GetFontVMetrics(&font.info, &ascent, &descent, &lineGap);
  nlohmann::json described = nlohmann::json::array();
  for (std::size_t i = 0; i < chars.size(); ++i) {
    int advance = 0, bearing = 0;
    stbtt_GetCodepointHMetrics(&font.info, chars[i], &advance, &bearing);
    // A blank glyph was still given a one-pixel placement by the packing. Its rectangle is written
    // as zeros so that nothing is drawn for it, while xadvance still moves the pen.
    const bool drawn = glyphs[i].image.width > 0;
    described.push_back({{"char", chars[i]},
                         {"x", drawn ? at[i].x : 0},
                         {"y", drawn ? at[i].y : 0},
                         {"w", drawn ? at[i].w : 0},
                         {"h", drawn ? at[i].h : 0},
                         {"xoff", glyphs[i].xoff},
                         {"yoff", glyphs[i].yoff},
                         {"xadvance", Round2(static_cast<float>(advance) * font.scale)}});
  }
  nlohmann::json kerning = nlohmann::json::array();
  // Kerning depends on the order of the two characters, so both (a, b) and (b, a) are looked up.
  // The work grows with the square of the set, 95 characters making 9025 lookups; pairs without
  // kerning are left out.
  for (const int a : chars)
    for (const int b : chars)
      if (const int kern = stbtt_GetCodepointKernAdvance(&font.info, a, b); kern != 0)
        kerning.push_back({a, b, Round2(static_cast<float>(kern) * font.scale)});

  return {{"file", request.ttf.filename().string()},
          {"pixelHeight", request.pixelHeight},
          {"ascent", Round2(static_cast<float>(ascent) * font.scale)},
          {"descent", Round2(static_cast<float>(descent) * font.scale)},
          {"lineGap", Round2(static_cast<float>(lineGap) * font.scale)},
          {"glyphs", described},
          {"kerning", kerning}};
}

// What a field shows when drawn at its own size: the distance (+0.5 at the outline) clamped.
Image Threshold(const Image& field, FieldCode code) {
  Image out = field;
  // Starts at the first alpha byte and steps a pixel at a time, leaving the colours as copied.
  for (std::size_t p = 3; p < out.rgba.size(); p += 4) {
    // Undoes the field's coding to get a distance in pixels. With 32 steps a pixel, alpha 128 is
    // distance 0 and gives 0.5, written as 128; alpha 144 is half a pixel inside and gives 255;
    // alpha 112 is half a pixel outside and gives 0.
    const float inside = (static_cast<float>(field.rgba[p]) - FieldCode::onEdge) / code.perPixel();
    out.rgba[p] =
        static_cast<std::uint8_t>(std::lround(std::clamp(inside + 0.5f, 0.0f, 1.0f) * 255));
  }
  return out;
}

}  // namespace

namespace {

// The code points of UTF-8 text, which the JSON parser has already checked.
void AddCodePoints(const std::string& text, std::vector<int>& chars) {
  for (size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    // The lead byte tells how many bytes follow, and the shifted mask keeps only its payload bits.
    // For the bytes C3 A9, one byte follows, C3 & 1F is 3, and (3 << 6) | 29 is E9, the code point
    // U+00E9.
    const int extra = lead < 0x80 ? 0 : lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : 1;
    int point = extra == 0 ? lead : lead & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k)
      point = (point << 6) | (static_cast<unsigned char>(text[i + static_cast<size_t>(k)]) & 0x3F);
    // Line breaks and other control characters need no glyph, and this is the same lower limit
    // that ReadGlyphSet sets for ranges.
    if (point >= 32) chars.push_back(point);
    i += static_cast<size_t>(extra) + 1;
  }
}

// Every text of a table: its string values at any depth, but for its notes ("_").
void AddTableTexts(const nlohmann::json& value, std::vector<int>& chars) {
  // Object keys are never collected, only values, and an "_" member is skipped with everything
  // beneath it. Numbers, booleans and nulls match none of the three cases and add nothing.
  if (value.is_string()) AddCodePoints(value.get_ref<const std::string&>(), chars);
  if (value.is_object())
    for (const auto& [key, member] : value.items())
      if (key != "_") AddTableTexts(member, chars);
  if (value.is_array())
    for (const nlohmann::json& entry : value) AddTableTexts(entry, chars);
}

}  // namespace

std::vector<int> ReadGlyphSet(const fs::path& file) {
  std::ifstream in(file);
  if (!in) throw std::runtime_error(file.string() + ": glyph set missing or unreadable");
  // With exceptions turned off, the parser returns a discarded value for bad JSON, which lets the
  // error name the file.
  const nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
  if (doc.is_discarded()) throw std::runtime_error(file.string() + ": not JSON");
  if (!doc.is_object() || !doc.contains("ranges") || !doc["ranges"].is_array() ||
      doc["ranges"].empty())
    throw std::runtime_error(file.string() + ": needs \"ranges\", a list of [first, last] pairs");
  std::vector<int> chars;
  for (const nlohmann::json& range : doc["ranges"]) {
    const bool pair = range.is_array() && range.size() == 2 && range[0].is_number_integer() &&
                      range[1].is_number_integer();
    // The zeros only stand in when the entry is no pair of integers, so that the check below can
    // report every malformed range with one message.
    const int first = pair ? range[0].get<int>() : 0, last = pair ? range[1].get<int>() : 0;
    if (!pair || first < 32 || last < first || last > kLastCodePoint)
      throw std::runtime_error(file.string() + ": range " + range.dump() +
                               " must be [first, last] code points, 32 <= first <= last");
    for (int c = first; c <= last; ++c) chars.push_back(c);
  }
  if (doc.contains("texts")) {
    if (!doc["texts"].is_string())
      throw std::runtime_error(file.string() + ": \"texts\" must name a folder of text tables");
    const fs::path folder = file.parent_path() / doc["texts"].get<std::string>();
    if (!fs::is_directory(folder))
      throw std::runtime_error(file.string() + ": no folder of text tables at " + folder.string());
    // Only the folder itself is read, not its subfolders. The order in which entries come is
    // unspecified, which does no harm because the characters are sorted afterwards.
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
      if (entry.path().extension() != ".json") continue;
      std::ifstream table(entry.path());
      const nlohmann::json texts = nlohmann::json::parse(table, nullptr, false);
      if (texts.is_discarded())
        throw std::runtime_error(entry.path().string() + ": not JSON (or not UTF-8)");
      AddTableTexts(texts, chars);
    }
  }
  // std::unique removes only neighbouring duplicates, so the sort must come first. The sorted
  // order is also the order of the glyphs in the index.
  std::sort(chars.begin(), chars.end());
  chars.erase(std::unique(chars.begin(), chars.end()), chars.end());
  return chars;
}

FontRequest ParseFontRequest(const std::string& text) {
  // The name ends at the first '=' and the size starts after the last ':', so the path may hold a
  // colon: "bold=C:/f/a.ttf:32" gives "bold", "C:/f/a.ttf" and 32. If the size is left off, the
  // drive's colon is taken instead and std::stof fails on "/f/a.ttf", which ends in the error
  // below.
  const auto equals = text.find('=');
  const auto colon = text.rfind(':');
  if (equals == std::string::npos || colon == std::string::npos || colon < equals || equals == 0)
    throw std::runtime_error("font request \"" + text + "\" must read name=path.ttf:size");
  FontRequest request{text.substr(0, equals), text.substr(equals + 1, colon - equals - 1), 0};
  try {
    request.pixelHeight = std::stof(text.substr(colon + 1));
  } catch (const std::exception&) {
    throw std::runtime_error("font request \"" + text + "\" has no pixel size after ':'");
  }
  if (request.pixelHeight < 4 || request.pixelHeight > 256)
    throw std::runtime_error("font request \"" + text + "\": pixel size must be 4..256");
  return request;
}

namespace {

// ASCII is packed first, as though alone, and every other character in a band beneath it: the
// ASCII glyphs keep their places on the page whatever letters the languages add, so an English
// text is drawn to the same pixels. The fields end in clear pixels, so the glyphs need no
// repeated edge between them.
PackResult PackInTwoBands(const std::vector<Image>& images, const std::vector<std::string>& names,
                          const std::vector<int>& chars, int maxSize) {
  const auto tooMany = [maxSize] {
    return std::runtime_error("fonts do not fit on one " + std::to_string(maxSize) +
                              " px page; request smaller sizes or fewer characters");
  };
  std::vector<std::size_t> bands[2];
  // The images run font by font, so the remainder recovers the character: with 96 characters,
  // image 100 is the second font's chars[4]. All fonts' ASCII glyphs thus share the first band.
  for (std::size_t i = 0; i < images.size(); ++i)
    bands[chars[i % chars.size()] > kLastAscii ? 1 : 0].push_back(i);
  PackResult out{std::vector<Placement>(images.size()), {Image{}}};
  Image& page = out.pages[0];
  std::vector<PackResult> packed;
  for (const std::vector<std::size_t>& band : bands) {
    if (band.empty()) continue;
    std::vector<Image> bandImages;
    std::vector<std::string> bandNames;
    for (std::size_t i : band) {
      bandImages.push_back(images[i]);
      bandNames.push_back(names[i]);
    }
    // Even with a padding of 0, PackImages leaves one empty pixel round each picture.
    PackResult result = PackImages(bandImages, bandNames, maxSize, 0);
    if (result.pages.size() != 1) throw tooMany();
    // The new band starts where the page ends so far. If ASCII took 512x300 and the next band
    // takes 256x100, the second band's placements move down by 300 and the page grows to 512x400.
    const int top = page.height;
    for (std::size_t k = 0; k < band.size(); ++k) {
      out.placements[band[k]] = result.placements[k];
      out.placements[band[k]].y += top;
    }
    const Image& part = result.pages[0];
    // Each band was packed against the full maxSize alone, so their summed height has to be
    // checked again.
    if (top + part.height > maxSize) throw tooMany();
    const int width = std::max(page.width, part.width);
    Image grown{
        width, top + part.height,
        std::vector<std::uint8_t>(
            static_cast<std::size_t>(width) * static_cast<std::size_t>(top + part.height) * 4, 0)};
    // Copies row by row, because the grown page may be wider than the part and its rows then start
    // at other offsets.
    const auto copy = [&grown](const Image& from, int at) {
      for (int y = 0; y < from.height; ++y)
        std::copy_n(&from.rgba[static_cast<std::size_t>(y) * from.width * 4],
                    static_cast<std::size_t>(from.width) * 4,
                    &grown.rgba[(static_cast<std::size_t>(at + y) * grown.width) * 4]);
    };
    copy(page, 0);
    copy(part, top);
    page = std::move(grown);
  }
  return out;
}

}  // namespace

FontAtlas BuildFontAtlas(const std::vector<FontRequest>& fonts, const std::vector<int>& chars,
                         int maxSize) {
  // All fonts share one code, since they share a page. Its reach is at least 4 and grows with the
  // largest font: 32 pixels give 4, 60 pixels give 7.5 rounded up to 8, which leaves 16 alpha
  // steps a pixel.
  FieldCode code;
  for (const FontRequest& font : fonts)
    code.reach = std::max(code.reach, static_cast<int>(std::ceil(font.pixelHeight / 8)));
  std::vector<LoadedFont> loaded(fonts.size());
  std::vector<std::vector<FieldGlyph>> glyphs(fonts.size());
  std::vector<Image> images;
  std::vector<std::string> names;
  for (std::size_t i = 0; i < fonts.size(); ++i) {
    LoadedFont& font = loaded[i];
    font.data = ReadFile(fonts[i].ttf);
    const int offset = stbtt_GetFontOffsetForIndex(font.data.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&font.info, font.data.data(), offset))
      throw std::runtime_error(fonts[i].ttf.string() + ": not a TrueType font");
    font.scale = stbtt_ScaleForPixelHeight(&font.info, fonts[i].pixelHeight);
    for (const int c : chars) {
      // Glyph index 0 is the font's missing-glyph mark. Stopping here keeps its box from being
      // baked in place of a real character.
      if (stbtt_FindGlyphIndex(&font.info, c) == 0)
        throw std::runtime_error(fonts[i].ttf.string() + ": no glyph for " + CodePointName(c));
      glyphs[i].push_back(MakeField(font, c, code));
      // A glyph without pixels takes no room; the packer is given one clear pixel for it.
      const Image& image = glyphs[i].back().image;
      // Every glyph must add an image, even a blank one, or the later placements would no longer
      // line up with their characters.
      images.push_back(image.width > 0 ? image : Image{1, 1, {255, 255, 255, 0}});
      names.push_back(fonts[i].ttf.string() + " " + CodePointName(c));
    }
  }

  const PackResult packed = PackInTwoBands(images, names, chars, maxSize);
  Image page = packed.pages[0];
  // White everywhere, so filtering next to a glyph never darkens its edge.
  for (std::size_t p = 0; p < page.rgba.size(); p += 4) std::fill_n(&page.rgba[p], 3, 255);
  FontAtlas atlas{page, Threshold(page, code), code, nlohmann::json::object()};
  for (std::size_t i = 0; i < fonts.size(); ++i) {
    // Cuts this font's run out of the shared placements: with 96 characters, the second font owns
    // 96 to 191.
    const auto first = static_cast<std::ptrdiff_t>(i * chars.size());
    const std::vector<Placement> at(
        packed.placements.begin() + first,
        packed.placements.begin() + first + static_cast<std::ptrdiff_t>(chars.size()));
    atlas.index[fonts[i].name] = DescribeFont(loaded[i], fonts[i], chars, at, glyphs[i]);
  }
  return atlas;
}

}  // namespace korvane::art
