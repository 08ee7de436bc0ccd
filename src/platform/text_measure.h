#pragma once
// How wide a text is drawn, from the glyph pages' advances (an atlas index's "fonts"), so that
// the draw list can shrink a text to the box it is given without asking the backend. Kerning
// is left out: its pairs mostly draw letters closer, so the measure errs on the wide side.
#include <nlohmann/json_fwd.hpp>
#include <string_view>
#include <unordered_map>

namespace korvane {

class TextMeasure {
 public:
  // Reads the faces of an atlas index's "fonts" ({name: {pixelHeight, glyphs: [{char,
  // xadvance}]}}); a face whose name starts with "bold" is the bold one.
  void Load(const nlohmann::json& fonts);
  bool loaded() const { return faces_[0].pixelHeight > 0 || faces_[1].pixelHeight > 0; }
  // The widest line of `text` at `fontSize` pixels; 0 while nothing is loaded.
  float Width(std::string_view text, bool bold, float fontSize) const;

 private:
  struct Face {
    float pixelHeight = 0;
    std::unordered_map<char32_t, float> advance;
  };
  Face faces_[2];  // regular, bold
};

}  // namespace korvane
