// The game's own text tables: every language holds exactly the English keys, placeholders and
// its plural forms, and the built glyph pages hold every character they write.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "app/common/content_dirs.h"
#include "platform/assets.h"
#include "platform/languages.h"
#include "platform/words.h"

namespace korvane {
namespace {

// Compares the text tables with the English one and with the glyphs in the built atlas. The first
// test passes each table to TextTableFaults and reports every returned fault as a separate
// failure, so one run lists them all. The second collects the characters each face holds, splits
// every table's texts into code points and reports those the face lacks.
TEST(TextTables, EveryLanguageHoldsEveryEnglishKeyAndNoOther) {
  const Assets content(AssetsDef{DefaultContentDir(), {}});
  const nlohmann::json english = content.LoadJson(TextTablePath(kLanguages[kEnglish]));
  for (const Language& language : kLanguages) {
    const std::string path = TextTablePath(language);
    for (const std::string& fault :
         TextTableFaults(english, content.LoadJson(path), language, "content/" + path))
      ADD_FAILURE() << fault;
  }
}

// The code points of a text, as the quads renderer reads them.
std::set<int> CodePoints(const std::string& text) {
  std::set<int> points;
  for (size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    // The lead byte tells how many bytes follow, and the mask keeps its payload bits. For C3 A9,
    // one byte follows: C3 & 1F is 3, and 3 shifted by 6 with 29 added gives E9.
    const int extra = lead < 0x80 ? 0 : lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : 1;
    int point = extra == 0 ? lead : lead & (0x3F >> extra);
    // The size check keeps a sequence cut off at the end from being read past the text.
    for (int k = 1; k <= extra && i + static_cast<size_t>(k) < text.size(); ++k)
      point = (point << 6) | (static_cast<unsigned char>(text[i + static_cast<size_t>(k)]) & 0x3F);
    points.insert(point);
    i += static_cast<size_t>(extra) + 1;
  }
  return points;
}

TEST(GlyphPages, HoldEveryCharacterOfEveryTableInEveryFace) {
  std::ifstream in(BuiltContentDir() / "art/atlas.json");
  ASSERT_TRUE(in) << "the built atlas index";
  const nlohmann::json atlas = nlohmann::json::parse(in);
  const Assets content(AssetsDef{DefaultContentDir(), {}});
  for (const auto& [face, font] : atlas.at("fonts").items()) {
    std::set<int> held;
    for (const nlohmann::json& glyph : font.at("glyphs")) held.insert(glyph.at("char").get<int>());
    for (const Language& language : kLanguages) {
      const nlohmann::json table = content.LoadJson(TextTablePath(language));
      for (const auto& [key, value] : table.items()) {
        if (key == "_") continue;
        // A value that is not a string, such as a set of plural forms, is checked as its JSON
        // text, so its keys and punctuation must be in the face too.
        const std::string text = value.is_string() ? value.get<std::string>() : value.dump();
        for (int point : CodePoints(text))
          if (point >= 32 && !held.count(point))
            ADD_FAILURE() << face << " lacks U+" << std::hex << point << " of " << language.tag
                          << " \"" << key << "\"";
      }
    }
  }
}

}  // namespace
}  // namespace korvane
