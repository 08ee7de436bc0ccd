#include "art/font_atlas.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <stdexcept>

namespace korvane::art {
namespace {

namespace fs = std::filesystem;

const fs::path kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

class FontAtlasTest : public testing::Test {
 protected:
  void TearDown() override { fs::remove(file_); }

  fs::path Write(const std::string& text) {
    std::ofstream(file_) << text;
    return file_;
  }

  fs::path file_ = fs::temp_directory_path() / ("glyphs_" + std::to_string(getpid()) + ".json");
};

TEST_F(FontAtlasTest, AGlyphSetIsItsRangesInOrderOnce) {
  EXPECT_EQ(ReadGlyphSet(Write(R"({"ranges": [[65, 67], [33, 33], [66, 68]]})")),
            (std::vector<int>{33, 65, 66, 67, 68}));
  const struct {
    const char* text;
    const char* says;
  } bad[] = {
      {"{", "not JSON"},
      {R"({"ranges": []})", "needs \"ranges\""},
      {R"({"chars": "abc"})", "needs \"ranges\""},
      {R"({"ranges": [[40, 30]]})", "range [40,30]"},
      {R"({"ranges": [[10, 40]]})", "range [10,40]"},
      {R"({"ranges": [[32]]})", "range [32]"},
      {R"({"ranges": [["a", "z"]]})", "range [\"a\",\"z\"]"},
  };
  for (const auto& c : bad) {
    try {
      ReadGlyphSet(Write(c.text));
      ADD_FAILURE() << c.text << " was read";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(file_.string()), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
    }
  }
}

// A glyph set naming a folder of text tables adds every character their texts use, notes left
// out; a table that is not UTF-8 JSON is named.
TEST_F(FontAtlasTest, AGlyphSetAddsTheCharactersOfItsTextTables) {
  const fs::path folder = file_.parent_path() / ("texts_" + std::to_string(getpid()));
  fs::create_directories(folder);
  std::ofstream(folder / "de.json") << R"({"_": "Zz", "a": "Zurück…", "b": {"one": "Ж"}})";
  std::ofstream(folder / "notes.txt") << "not a table: Q";
  const std::string set =
      R"({"ranges": [[65, 66]], "texts": ")" + folder.filename().string() + "\"}";
  EXPECT_EQ(ReadGlyphSet(Write(set)),
            (std::vector<int>{'A', 'B', 'Z', 'c', 'k', 'r', 'u', 0xFC, 0x416, 0x2026}));
  const struct {
    const char* table;
    const char* says;
  } bad[] = {{"{", "de.json: not JSON"}, {"{\"a\": \"\xC3\"}", "de.json: not JSON (or not UTF-8)"}};
  for (const auto& c : bad) {
    std::ofstream(folder / "de.json") << c.table;
    try {
      ReadGlyphSet(Write(set));
      ADD_FAILURE() << c.table << " was read";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
    }
  }
  fs::remove_all(folder);
}

// ASCII keeps its places on the page whatever else the page holds.
TEST_F(FontAtlasTest, AsciiGlyphsKeepTheirPlacesWhenLettersAreAdded) {
  const std::vector<int> ascii = {'A', 'g', ' ', '~'};
  std::vector<int> more = ascii;
  more.insert(more.end(), {0xE9, 0x416, 0x2026});
  const FontAtlas alone = BuildFontAtlas({{"bold", kFont, 32}}, ascii, 2048);
  const FontAtlas with = BuildFontAtlas({{"bold", kFont, 32}}, more, 2048);
  const nlohmann::json& a = alone.index.at("bold").at("glyphs");
  const nlohmann::json& b = with.index.at("bold").at("glyphs");
  for (const nlohmann::json& glyph : a) {
    const auto same = std::find_if(
        b.begin(), b.end(), [&](const nlohmann::json& g) { return g["char"] == glyph["char"]; });
    ASSERT_NE(same, b.end());
    EXPECT_EQ(*same, glyph);
  }
  EXPECT_GT(with.field.height, alone.field.height);
}

// The page holds each glyph's distance field: high inside its strokes, 0 where its rectangle
// ends; the coverage page is the field thresholded at its own size. A character beyond ASCII
// is held like any other.
TEST_F(FontAtlasTest, EachGlyphIsADistanceFieldOnThePage) {
  const std::vector<int> chars = {'I', ' ', 0x416};  // Ж
  const FontAtlas atlas = BuildFontAtlas({{"bold", kFont, 32}}, chars, 2048);
  EXPECT_EQ(atlas.code.reach, 4);
  const nlohmann::json& glyphs = atlas.index.at("bold").at("glyphs");
  ASSERT_EQ(glyphs.size(), 3u);
  const auto alpha = [&](const Image& page, int x, int y) {
    return page.rgba[(static_cast<std::size_t>(y) * page.width + x) * 4 + 3];
  };
  for (const nlohmann::json& g : glyphs) {
    SCOPED_TRACE(g.dump());
    const int x = g["x"], y = g["y"], w = g["w"], h = g["h"];
    if (g["char"] == ' ') {
      EXPECT_EQ(w, 0);
      EXPECT_GT(g["xadvance"].get<float>(), 5);
      continue;
    }
    ASSERT_GT(w, 2 * atlas.code.reach);
    EXPECT_EQ(alpha(atlas.field, x, y), 0) << "a corner lies a whole reach outside";
    EXPECT_EQ(alpha(atlas.coverage, x, y), 0);
    // The middle of the stroke of an I (and of the Ж's upright) is inside by over a pixel.
    EXPECT_GT(alpha(atlas.field, x + w / 2, y + h / 2), FieldCode::onEdge + atlas.code.perPixel());
    EXPECT_EQ(alpha(atlas.coverage, x + w / 2, y + h / 2), 255);
  }
}

TEST_F(FontAtlasTest, ACharacterTheFontLacksIsNamed) {
  try {
    BuildFontAtlas({{"bold", kFont, 32}}, {'A', 0x4E00}, 2048);
    ADD_FAILURE() << "built";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find(kFont.string() + ": no glyph for U+4E00"),
              std::string::npos)
        << e.what();
  }
}

}  // namespace
}  // namespace korvane::art
