/*
 * Adds up glyph advances line by line and scales the widest line from the face's pixel height to
 * the font size asked for.
 */
#include "platform/text_measure.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace korvane {

namespace {

// The next code point of UTF-8 text; a broken sequence reads as its first byte.
char32_t Next(std::string_view text, size_t& at) {
  const auto lead = static_cast<unsigned char>(text[at++]);
  // Bytes below 0xC0 stand alone. For E2 82 AC, extra is 2: the lead keeps its low four bits, 2,
  // and the others extend it to 0x20AC.
  const int extra = lead < 0xC0 ? 0 : lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : 1;
  char32_t point = extra == 0 ? lead : lead & (0x3Fu >> extra);
  for (int k = 0; k < extra && at < text.size(); ++k)
    point = (point << 6) | (static_cast<unsigned char>(text[at++]) & 0x3Fu);
  return point;
}

}  // namespace

void TextMeasure::Load(const nlohmann::json& fonts) {
  // Filled aside, so that a missing key, which throws, leaves the faces in use as they were.
  Face loaded[2];
  for (const auto& [name, font] : fonts.items()) {
    Face& face = loaded[name.starts_with("bold") ? 1 : 0];
    face.pixelHeight = font.at("pixelHeight").get<float>();
    for (const nlohmann::json& glyph : font.at("glyphs"))
      face.advance[glyph.at("char").get<char32_t>()] = glyph.at("xadvance").get<float>();
  }
  faces_[0] = std::move(loaded[0]);
  faces_[1] = std::move(loaded[1]);
}

float TextMeasure::Width(std::string_view text, bool bold, float fontSize) const {
  const Face& face = faces_[bold && faces_[1].pixelHeight > 0 ? 1 : 0];
  if (face.pixelHeight <= 0) return 0;
  float widest = 0, line = 0;
  for (size_t at = 0; at < text.size();) {
    const char32_t c = Next(text, at);
    if (c == '\n') {
      widest = std::max(widest, line);
      line = 0;
      continue;
    }
    auto it = face.advance.find(c);
    if (it == face.advance.end()) it = face.advance.find('?');  // drawn in its place
    if (it != face.advance.end()) line += it->second;
  }
  // The last line may have no newline after it, so it is compared here.
  return std::max(widest, line) * fontSize / face.pixelHeight;
}

}  // namespace korvane
