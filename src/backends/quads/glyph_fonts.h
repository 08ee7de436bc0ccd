#pragma once
// The glyph fonts of the atlas index (atlas.json: "fontPage", "fontField" and "fonts"), and how
// a text is laid out with them. The font page holds each glyph as a signed distance field
// (docs/art.md): its alpha is fieldOnEdge on the glyph's outline and grows by fieldPerPixel
// for each page pixel inside. Glyph metrics are offsets from the pen on the baseline with y down,
// in pixels of the font's own size. A text is UTF-8; the characters are those the atlas was
// made with (content/art/glyphs.json).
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
  std::string name;        // "regular", "bold"
  bool bold = false;       // a name starting with "bold"
  float pixelHeight = 32;  // ascent to descent
  float ascent = 0, descent = 0, lineGap = 0;
  struct Entry {
    char32_t c;
    Glyph glyph;
  };
  std::vector<Entry> glyphs;  // sorted by code point
  struct Kern {
    char32_t first, second;
    float pixels;
  };
  std::vector<Kern> kerning;  // sorted by (first, second)

  const Glyph* Find(char32_t c) const;  // null for a character the font does not hold
  float Kerning(char32_t first, char32_t second) const;
};

struct GlyphFonts {
  std::filesystem::path page;  // the font page's PNG
  float fieldOnEdge = 128, fieldPerPixel = 32;
  std::vector<GlyphFont> fonts;

  // The face of that weight that needs the least enlarging for `pixels` (null when none).
  const GlyphFont* Pick(bool bold, float pixels) const;
  // How far inside a glyph's outline a page alpha (0-1) lies, in page pixels.
  float Inside(float alpha) const { return (alpha * 255 - fieldOnEdge) / fieldPerPixel; }
  // The widest outline a field holds, in page pixels: a pixel short of where it ends, so the
  // outline's own soft edge fades out before the glyph's rectangle does.
  float WidestOutline() const { return fieldOnEdge / fieldPerPixel - 1; }
};

// The next character of a UTF-8 text from byte `at`, which moves past it; a byte that does not
// begin a well-formed character reads as U+FFFD and is skipped alone.
char32_t NextCharacter(std::string_view text, size_t& at);

// Reads an atlas index; throws ContentError naming the file when it cannot be read or is not JSON.
ContentDocument ReadAtlasIndex(const std::filesystem::path& atlasIndex);
// The fonts of an atlas index; throws ContentError naming the file and the faulty value.
GlyphFonts LoadGlyphFonts(const ContentDocument& atlasIndex);

}  // namespace korvane
