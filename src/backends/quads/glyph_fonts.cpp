#include "backends/quads/glyph_fonts.h"

#include <algorithm>

#include "platform/content_file.h"

namespace korvane {

namespace fs = std::filesystem;

namespace {
bool KernBefore(const GlyphFont::Kern& a, const GlyphFont::Kern& b) {
  return a.first != b.first ? a.first < b.first : a.second < b.second;
}
}  // namespace

const Glyph* GlyphFont::Find(char c) const {
  if (c < kFirst || c > kLast) return nullptr;
  return &glyphs[static_cast<size_t>(c - kFirst)];
}

float GlyphFont::Kerning(char first, char second) const {
  const auto it =
      std::lower_bound(kerning.begin(), kerning.end(), Kern{first, second, 0}, KernBefore);
  return it != kerning.end() && it->first == first && it->second == second ? it->pixels : 0;
}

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
  out.page = fs::path(atlasIndex.file).parent_path() / root.String("fontPage", 1);
  root.Object("fonts").ForEachMember([&](const std::string& name, const ContentReader& r) {
    GlyphFont f;
    f.name = name;
    f.bold = name.starts_with("bold");
    f.pixelHeight = r.Float("pixelHeight", 1);
    f.ascent = r.Float("ascent");
    f.descent = r.Float("descent");
    f.lineGap = r.Float("lineGap");
    const ContentReader glyphs = r.Array("glyphs");
    for (size_t i = 0; i < glyphs.size(); ++i) {
      const ContentReader g = glyphs.At(i);
      Glyph& slot = f.glyphs[static_cast<size_t>(
          g.Int("char", GlyphFont::kFirst, GlyphFont::kLast) - GlyphFont::kFirst)];
      slot = {g.Int("x", 0),   g.Int("y", 0),   g.Int("w", 0),      g.Int("h", 0),
              g.Float("xoff"), g.Float("yoff"), g.Float("xadvance")};
    }
    const ContentReader kerning = r.Array("kerning");
    for (size_t i = 0; i < kerning.size(); ++i) {
      const ContentReader k = kerning.At(i).AsArray(3);
      f.kerning.push_back({static_cast<char>(k.At(0).AsInt(GlyphFont::kFirst, GlyphFont::kLast)),
                           static_cast<char>(k.At(1).AsInt(GlyphFont::kFirst, GlyphFont::kLast)),
                           k.At(2).AsFloat()});
    }
    std::sort(f.kerning.begin(), f.kerning.end(), KernBefore);
    out.fonts.push_back(std::move(f));
  });
  return out;
}

}  // namespace korvane
