/*
 * Feeds small JSON texts to the page-group readers and checks which pictures each group ends up
 * with, the options it carries and the errors raised. The fixture writes each text to one
 * temporary file and reads it against a fixed list of six pictures. Flattening pairs come from a
 * second call on the same file, which must be written first.
 */
#include "art/page_groups.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <stdexcept>

namespace korvane::art {
namespace {

namespace fs = std::filesystem;

class PageGroupsTest : public testing::Test {
 protected:
  void SetUp() override {
    // Results are indices into this list: menu_bg 0, btn_home 1, bg0_mid 2, bg1_mid 3, boss0_head
    // 4, coin 5. Reordering it shifts the expected numbers.
    for (const char* path :
         {"art/ui/menu_bg.svg", "art/ui/btn_home.svg", "art/bg/bg0_mid.svg", "art/bg/bg1_mid.svg",
          "art/enemies/boss0/boss0_head.svg", "art/ui/coin.svg"})
      pictures_.push_back({fs::path(path).stem().string(), path});
  }
  void TearDown() override { fs::remove(file_); }

  std::vector<PageGroup> Read(const std::string& text) {
    // The temporary stream closes at the end of the statement, so the text is on disk before it is
    // read back.
    std::ofstream(file_) << text;
    return ReadPageGroups(file_, pictures_);
  }

  std::vector<SvgPicture> pictures_;
  // The process id keeps test processes running side by side off each other's file.
  fs::path file_ =
      fs::temp_directory_path() / ("korvane_pages_" + std::to_string(::getpid()) + ".json");
};

TEST_F(PageGroupsTest, UnnamedPicturesComeFirstAndEachGroupKeepsItsScene) {
  const std::vector<PageGroup> groups = Read(R"({"groups": [
    {"scene": "Menu", "pictures": ["ui/menu_bg", "coin"]},
    {"scene": "Battle", "pictures": ["enemies/*", "ui/*"]},
    {"scene": "Battle", "whenDrawn": true, "pictures": ["bg/bg1_*"]}]})");
  ASSERT_EQ(groups.size(), 4u);
  EXPECT_EQ(groups[0].scene, "");
  EXPECT_EQ(groups[0].pictures, (std::vector<std::size_t>{2}));  // bg0_mid: named by no pattern
  EXPECT_EQ(groups[1].scene, "Menu");
  // "coin" matches by bare name, "ui/menu_bg" by its path below art/.
  EXPECT_EQ(groups[1].pictures, (std::vector<std::size_t>{0, 5}));
  // The first group keeps its two; "*" reaches into sub-folders.
  EXPECT_EQ(groups[2].pictures, (std::vector<std::size_t>{1, 4}));
  EXPECT_FALSE(groups[2].whenDrawn);
  EXPECT_TRUE(groups[3].whenDrawn);
  EXPECT_EQ(groups[3].pictures, (std::vector<std::size_t>{3}));
}

TEST_F(PageGroupsTest, GroupsKeepTheirScaleTrimAndDepthAndLayersTheirFlattening) {
  const std::vector<PageGroup> groups = Read(R"({"groups": [
    {"scene": "Battle", "scale": 0.25, "trim": true, "rgb565": true, "pictures": ["bg/*"]}],
    "flatten": [["bg1_mid", "bg0_mid"]]})");
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_EQ(groups[0].scale, 1);
  EXPECT_FALSE(groups[0].trim);
  EXPECT_FALSE(groups[0].rgb565);
  EXPECT_EQ(groups[1].scale, 0.25);
  EXPECT_TRUE(groups[1].trim);
  EXPECT_TRUE(groups[1].rgb565);
  const std::vector<Flattened> flattened = ReadFlattened(file_, pictures_);
  ASSERT_EQ(flattened.size(), 1u);
  EXPECT_EQ(flattened[0].over, 3u);
  EXPECT_EQ(flattened[0].under, 2u);
}

TEST_F(PageGroupsTest, AGroupsFileWithEveryPictureNamedHasNoSharedGroup) {
  const std::vector<PageGroup> groups =
      Read(R"({"groups": [{"scene": "Menu", "pictures": ["*"]}]})");
  // "*" leaves no picture over, so Menu stands at index 0 instead of following an unnamed group.
  ASSERT_EQ(groups.size(), 1u);
  EXPECT_EQ(groups[0].scene, "Menu");
  EXPECT_EQ(groups[0].pictures.size(), pictures_.size());
}

TEST_F(PageGroupsTest, MistakesAreRefusedNamingTheFileAndWhatIsWrong) {
  struct Case {
    const char* text;
    const char* says;
  };
  // Scale 0.4 is one over 2.5 and 2 is one over 0.5, neither a whole number; the 0.25 accepted
  // above is one over 4.
  const Case cases[] = {
      {"{", "expected {\"groups\""},
      {R"({"groups": {}})", "expected {\"groups\""},
      {R"({"groups": [{"scene": 3, "pictures": []}]})", "groups[0]: expected"},
      {R"({"groups": [{"pictures": [1]}]})", "groups[0]: a picture pattern must be text"},
      {R"({"groups": [{"pictures": ["ui/menu_bg"]}, {"pictures": ["ui/btn_help"]}]})",
       "groups[1]: \"ui/btn_help\" names no picture"},
      {R"({"groups": [{"scale": 0.4, "pictures": ["ui/*"]}]})",
       "groups[0]: a scale of one over a whole number"},
      {R"({"groups": [{"scale": 2, "pictures": ["ui/*"]}]})", "not 2"},
      {R"({"groups": [{"trim": 1, "pictures": ["ui/*"]}]})", "groups[0]: expected"},
      {R"({"groups": [{"rgb565": "yes", "pictures": ["ui/*"]}]})", "groups[0]: expected"},
      {R"({"groups": [], "flatten": [["bg0_mid"]]})", "flatten[0]: expected [over, under]"},
      {R"({"groups": [], "flatten": [["bg0_mid", "bg9_behind"]]})",
       "flatten[0]: \"bg9_behind\" is no picture"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      Read(c.text);
      ReadFlattened(file_, pictures_);
      ADD_FAILURE() << "accepted";
    } catch (const std::runtime_error& error) {
      const std::string message = error.what();
      // Searching back from position 0 can match only at the start, so the message must begin with
      // the file's path.
      EXPECT_EQ(message.rfind(file_.string() + ": ", 0), 0u) << message;
      EXPECT_NE(message.find(c.says), std::string::npos) << message;
    }
  }
  EXPECT_THROW(ReadPageGroups(file_.string() + ".missing", pictures_), std::runtime_error);
}

}  // namespace
}  // namespace korvane::art
