#pragma once
// The glyph fonts of the atlas index (atlas.json: "fontPage" and "fonts"), and how a text is
// laid out with them. Glyph metrics are stb_truetype's packed-char ones: offsets from the pen
// on the baseline with y down, in pixels of the font's own size.
#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/content_reader.h"

namespace korvane {

struct Glyph {
  int x = 0, y = 0, w = 0, h = 0;  // in the font page, top-left origin
  float xoff = 0, yoff = 0;        // top-left corner from the pen, y down
  float xadvance = 0;
};

struct GlyphFont {
  std::string name;        // "regular32", "bold32", "bold64"
  bool bold = false;       // a name starting with "bold"
  float pixelHeight = 32;  // ascent to descent
  float ascent = 0, descent = 0, lineGap = 0;
  static constexpr char kFirst = 32, kLast = 126;
  std::array<Glyph, kLast - kFirst + 1> glyphs{};
  struct Kern {
    char first, second;
    float pixels;
  };
  std::vector<Kern> kerning;  // sorted by (first, second)

  const Glyph* Find(char c) const;  // null outside ASCII 32-126
  float Kerning(char first, char second) const;
};

struct GlyphFonts {
  std::filesystem::path page;  // the font page's PNG
  std::vector<GlyphFont> fonts;

  // The face of that weight that needs the least enlarging for `pixels` (null when none).
  const GlyphFont* Pick(bool bold, float pixels) const;
};

// Reads an atlas index; throws ContentError naming the file when it cannot be read or is not JSON.
ContentDocument ReadAtlasIndex(const std::filesystem::path& atlasIndex);
// The fonts of an atlas index; throws ContentError naming the file and the faulty value.
GlyphFonts LoadGlyphFonts(const ContentDocument& atlasIndex);

}  // namespace korvane
