/*
 * Loads the glyph fonts from an atlas index and answers the lookups that text layout makes.
 * LoadGlyphFonts sorts each font's glyphs and kerning pairs once, and Find and Kerning then search
 * them by halves, so the lists must stay sorted. Layout picks a face, decodes the text with
 * NextCharacter and asks that face for each glyph and pair.
 */
#include "backends/quads/glyph_fonts.h"

#include <algorithm>

#include "platform/content_file.h"

namespace korvane {

namespace fs = std::filesystem;

namespace {
constexpr int kLastCharacter = 0x10FFFF;

// Sorting and searching the pairs both use this order, so they have to change together. The pixels
// play no part in it.
bool KernBefore(const GlyphFont::Kern& a, const GlyphFont::Kern& b) {
  return a.first != b.first ? a.first < b.first : a.second < b.second;
}

char32_t ReadCharacter(const ContentReader& r) {
  return static_cast<char32_t>(r.AsInt(32, kLastCharacter));
}
}  // namespace

// `at` must be inside the text on entry. It moves on by at least one byte in each case, so loops
// that run until the end of the text do finish.
char32_t NextCharacter(std::string_view text, size_t& at) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  const int length = lead < 0x80           ? 1
                     : (lead >> 5) == 0x6  ? 2
                     : (lead >> 4) == 0xE  ? 3
                     : (lead >> 3) == 0x1E ? 4
                                           : 0;
  if (length == 1) return byte(at++);
  if (length == 0 || at + static_cast<size_t>(length) > text.size()) {
    ++at;
    return 0xFFFD;
  }
  // The mask drops the length bits of the lead byte. For C3 A9, C3 & 1F is 3, and (3 << 6) | 29
  // gives E9, which is 'é'.
  char32_t c = lead & (0x7F >> length);
  for (int i = 1; i < length; ++i) {
    if ((byte(at + static_cast<size_t>(i)) & 0xC0) != 0x80) {
      // Only the lead byte is skipped, so a character right after a broken one survives: C3 41
      // reads as U+FFFD and then 'A'.
      ++at;
      return 0xFFFD;
    }
    c = (c << 6) | (byte(at + static_cast<size_t>(i)) & 0x3F);
  }
  at += static_cast<size_t>(length);
  return c;
}

// The pointer leads into the font's own vector, so it holds only while the glyphs are left
// unchanged.
const Glyph* GlyphFont::Find(char32_t c) const {
  const auto it = std::lower_bound(glyphs.begin(), glyphs.end(), c,
                                   [](const Entry& e, char32_t key) { return e.c < key; });
  return it != glyphs.end() && it->c == c ? &it->glyph : nullptr;
}

// A pair that is not listed has no kerning. Layout passes 0 as `first` at the start of a line.
float GlyphFont::Kerning(char32_t first, char32_t second) const {
  const auto it =
      std::lower_bound(kerning.begin(), kerning.end(), Kern{first, second, 0}, KernBefore);
  return it != kerning.end() && it->first == first && it->second == second ? it->pixels : 0;
}

// With faces of 16, 32 and 64, asking for 20 gives 32 and asking for 100 gives 64. Between equal
// heights the one listed first stays.
const GlyphFont* GlyphFonts::Pick(bool bold, float pixels) const {
  const GlyphFont* best = nullptr;
  for (const GlyphFont& f : fonts) {
    if (f.bold != bold) continue;
    if (!best) {
      best = &f;
      continue;
    }
    // A face at least as big as asked only shrinks, which keeps the strokes sharp.
    const bool fits = f.pixelHeight >= pixels, bestFits = best->pixelHeight >= pixels;
    if (fits != bestFits
            ? fits
            : (fits ? f.pixelHeight < best->pixelHeight : f.pixelHeight > best->pixelHeight))
      best = &f;
  }
  return best;
}

ContentDocument ReadAtlasIndex(const fs::path& atlasIndex) {
  return ReadContentFile(atlasIndex);
}

GlyphFonts LoadGlyphFonts(const ContentDocument& atlasIndex) {
  const ContentReader root = atlasIndex.root();
  GlyphFonts out;
  // The page is named relative to the folder the index lies in.
  out.page = fs::path(atlasIndex.file).parent_path() / root.String("fontPage", 1);
  const ContentReader field = root.Object("fontField");
  out.fieldOnEdge = field.Float("onEdge", 1, 254);
  out.fieldPerPixel = field.Float("perPixel", 1, 255);
  root.Object("fonts").ForEachMember([&](const std::string& name, const ContentReader& r) {
    GlyphFont f;
    f.name = name;
    f.bold = name.starts_with("bold");
    // AppendText divides by this height to get its scale, so it must not be zero.
    f.pixelHeight = r.Float("pixelHeight", 1);
    f.ascent = r.Float("ascent");
    f.descent = r.Float("descent");
    f.lineGap = r.Float("lineGap");
    const ContentReader glyphs = r.Array("glyphs");
    for (size_t i = 0; i < glyphs.size(); ++i) {
      const ContentReader g = glyphs.At(i);
      f.glyphs.push_back({ReadCharacter(g.Member("char")),
                          {g.Int("x", 0), g.Int("y", 0), g.Int("w", 0), g.Int("h", 0),
                           g.Float("xoff"), g.Float("yoff"), g.Float("xadvance")}});
    }
    // Find needs this order, whatever order the index lists the glyphs in.
    std::sort(f.glyphs.begin(), f.glyphs.end(),
              [](const GlyphFont::Entry& a, const GlyphFont::Entry& b) { return a.c < b.c; });
    const ContentReader kerning = r.Array("kerning");
    for (size_t i = 0; i < kerning.size(); ++i) {
      const ContentReader k = kerning.At(i).AsArray(3);
      f.kerning.push_back({ReadCharacter(k.At(0)), ReadCharacter(k.At(1)), k.At(2).AsFloat()});
    }
    std::sort(f.kerning.begin(), f.kerning.end(), KernBefore);
    out.fonts.push_back(std::move(f));
  });
  return out;
}

}  // namespace korvane
