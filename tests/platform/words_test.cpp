/*
 * Checks how texts are looked up by key, filled with values, given grouped numbers and put in the
 * right plural form, and how faulty tables are refused. WordsTest writes small English, German and
 * Russian tables to a temporary folder before each test and removes the folder afterwards. A test
 * loads one with Use and then asks for texts; misuse and bad tables raise ContentError, whose
 * message ErrorOf hands back for comparison. The English table sets the shape that the others are
 * measured against.
 */
#include "platform/words.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/assets.h"
#include "platform/content_reader.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;

// Indices into kLanguages, found by tag so that the tests do not depend on the order of the list.
const int kGerman = LanguageByTag("de"), kRussian = LanguageByTag("ru");

// The other tables have no "_" and still load, so that key is not asked of a translation. The :n
// in a placeholder asks for grouped digits.
constexpr const char* kEnglishTable = R"({
  "_": "a note",
  "briefing.title": "Korvane - Level {level}",
  "shop.needs": {"one": "Needs {count:n} coin", "other": "Needs {count:n} coins"},
  "told.won": "{who} won {coins:n}"
})";

class WordsTest : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X's in place, so it needs a writable string, and pattern holds the real
    // folder name only after the call.
    std::string pattern = (fs::path(testing::TempDir()) / "words_XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    Write("en", kEnglishTable);
    Write("de", R"({"briefing.title": "Korvane - Stufe {level}",
      "shop.needs": {"one": "Braucht {count:n} Münze", "other": "Braucht {count:n} Münzen"},
      "told.won": "{who} gewinnt {coins:n}"})");
    Write("ru", R"({"briefing.title": "Korvane - уровень {level}",
      "shop.needs": {"one": "Нужна {count:n} монета", "few": "Нужно {count:n} монеты",
                     "many": "Нужно {count:n} монет"},
      "told.won": "{who}: {coins:n}"})");
  }
  void TearDown() override { fs::remove_all(root_); }

  void Write(const std::string& tag, const std::string& text) const {
    fs::create_directories(root_ / "text");
    // The temporary stream is closed at the end of this statement, so the table is fully on disk
    // before a test reads it.
    std::ofstream(root_ / "text" / (tag + ".json"), std::ios::binary) << text;
  }
  Assets Content() const { return Assets(AssetsDef{root_, {}}); }
  // Gives an empty string if nothing was thrown. Exceptions of other types pass through and fail
  // the test.
  std::string ErrorOf(const std::function<void()>& run) const {
    try {
      run();
    } catch (const ContentError& e) {
      return e.what();
    }
    return "";
  }

  fs::path root_;
  Words words;
};

TEST_F(WordsTest, FillsPlaceholdersAndGroupsOnlyWhereTheTextAsks) {
  words.Use(Content(), kEnglish);
  EXPECT_EQ(words.Text("briefing.title"), "Korvane - Level {level}");
  // The placeholder is a plain {level}, so 1500 stays ungrouped; {coins:n} below turns the same
  // number into 1,500.
  EXPECT_EQ(words.Fill("briefing.title", {{"level", 1500}}), "Korvane - Level 1500");
  EXPECT_EQ(words.Fill("told.won", {{"who", "Anna"}, {"coins", 1500}}), "Anna won 1,500");
  words.Use(Content(), kGerman);
  EXPECT_EQ(words.Fill("told.won", {{"who", "Anna"}, {"coins", 1500}}), "Anna gewinnt 1.500");
  EXPECT_EQ(words.Number(1234567), "1.234.567");
}

TEST_F(WordsTest, FillIntoKeepsTheRoomItWasGiven) {
  words.Use(Content(), kEnglish);
  std::string out;
  // Far more than the 11 characters of the result, so an unchanged data() address shows that the
  // text was written into the existing buffer.
  out.reserve(96);
  const char* room = out.data();
  words.FillInto(out, "told.won", {{"who", "Anna"}, {"coins", 12}});
  EXPECT_EQ(out, "Anna won 12");
  EXPECT_EQ(out.data(), room);
}

TEST_F(WordsTest, CountsPickTheLanguagesPluralForm) {
  words.Use(Content(), kEnglish);
  EXPECT_EQ(words.Count("shop.needs", 1), "Needs 1 coin");
  EXPECT_EQ(words.Count("shop.needs", 1500), "Needs 1,500 coins");
  words.Use(Content(), kRussian);
  // Russian uses "one" for 21, "few" for 3 and "many" for 1500, so the form cannot be chosen by
  // comparing the count with 1.
  EXPECT_EQ(words.Count("shop.needs", 21), "Нужна 21 монета");
  EXPECT_EQ(words.Count("shop.needs", 3), "Нужно 3 монеты");
  EXPECT_EQ(words.Count("shop.needs", 1500), "Нужно 1\u00a0500 монет");
}

TEST_F(WordsTest, AMisusedKeyNamesTheTableAndTheKey) {
  words.Use(Content(), kGerman);
  // Messages name the table by its content path, not by the temporary folder it was read from.
  const std::string file = "content/text/de.json";
  EXPECT_EQ(ErrorOf([&] { (void)words.Text("menu.nothing"); }),
            file + ": no text \"menu.nothing\"");
  EXPECT_EQ(ErrorOf([&] { (void)words.Text("shop.needs"); }), file + ": \"shop.needs\" is counted");
  EXPECT_EQ(ErrorOf([&] { (void)words.Count("told.won", 2); }),
            file + ": \"told.won\" is not counted");
  EXPECT_EQ(ErrorOf([&] {
              (void)words.Fill("told.won", {{"who", "Anna"}});
            }),
            file + ": \"told.won\" is not given {coins}");
  EXPECT_EQ(ErrorOf([] { (void)Words().Text("main.play"); }),
            "no text table loaded: no text \"main.play\"");
}

TEST_F(WordsTest, AMissingOrMalformedTableIsRefusedByName) {
  fs::remove(root_ / "text" / "de.json");
  // For a missing file and for broken JSON just the file name is checked; the missing key below
  // has a fixed message.
  EXPECT_NE(ErrorOf([&] { words.Use(Content(), kGerman); }).find("de.json"), std::string::npos);
  Write("de", "{\"briefing.title\": ");
  EXPECT_NE(ErrorOf([&] { words.Use(Content(), kGerman); }).find("de.json"), std::string::npos);
  Write("de", R"({"briefing.title": "Stufe {level}", "told.won": "{who} {coins}"})");
  EXPECT_EQ(ErrorOf([&] { words.Use(Content(), kGerman); }),
            "content/text/de.json: \"shop.needs\" is missing");
  EXPECT_EQ(words.language(), -1) << "a refused table leaves nothing half loaded";
}

TEST(TextTableFaults, NameEveryKeyThatBreaksTheEnglishTablesShape) {
  const nlohmann::json english = nlohmann::json::parse(kEnglishTable);
  // Russian needs one, few and many where English has one and other, so a table that copies the
  // English forms is itself at fault.
  const Language& russian = kLanguages[static_cast<size_t>(LanguageByTag("ru"))];
  // Each table breaks one rule and is otherwise complete, so exactly one fault is due. In the last
  // case the brace is never closed; the placeholder is then reported as a lone brace inside the
  // usual pair, hence {{}.
  const struct {
    const char* table;
    const char* fault;
  } cases[] = {
      {R"({"shop.needs": {"one": "{count}", "few": "{count}", "many": "{count}"},
           "told.won": "{who} {coins}"})",
       "f: \"briefing.title\" is missing"},
      {R"({"briefing.title": "{level}", "told.won": "{who} {coins}", "extra": "x",
           "shop.needs": {"one": "{count}", "few": "{count}", "many": "{count}"}})",
       "f: \"extra\" is not in the English table"},
      {R"({"briefing.title": "уровень", "told.won": "{who} {coins}",
           "shop.needs": {"one": "{count}", "few": "{count}", "many": "{count}"}})",
       "f: \"briefing.title\" has the placeholders none where English has {level}"},
      {R"({"briefing.title": "{levl}", "told.won": "{who} {coins}",
           "shop.needs": {"one": "{count}", "few": "{count}", "many": "{count}"}})",
       "f: \"briefing.title\" has the placeholders {levl} where English has {level}"},
      {R"({"briefing.title": "{level}", "told.won": "{who} {coins}",
           "shop.needs": {"one": "{count}", "other": "{count}"}})",
       "f: \"shop.needs\" needs the plural forms few, many, one"},
      {R"({"briefing.title": "{level}", "told.won": "{who} {coins}", "shop.needs": "{count}"})",
       "f: \"shop.needs\" is not an object of plural forms"},
      {R"({"briefing.title": 7, "told.won": "{who} {coins}",
           "shop.needs": {"one": "{count}", "few": "{count}", "many": "{count}"}})",
       "f: \"briefing.title\" is neither a text nor an object of plural forms"},
      {R"({"briefing.title": "{level", "told.won": "{who} {coins}",
           "shop.needs": {"one": "{count}", "few": "{count}", "many": "{count}"}})",
       "f: \"briefing.title\" has the placeholders {{} where English has {level}"},
  };
  for (const auto& c : cases) {
    const auto faults = TextTableFaults(english, nlohmann::json::parse(c.table), russian, "f");
    // Stops the test if the count is wrong, because the next line reads the first fault.
    ASSERT_EQ(faults.size(), 1u) << c.table;
    EXPECT_EQ(faults[0], c.fault);
  }
  // The English table passes against itself, its "_" note included.
  EXPECT_TRUE(TextTableFaults(english, english, kLanguages[kEnglish], "f").empty());
}

}  // namespace
}  // namespace korvane
