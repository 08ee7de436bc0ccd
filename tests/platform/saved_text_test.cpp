// A text kept in a file of its own beside the store: it outlives the process, an empty text
// removes the file, and a failure to write is logged naming the file while the text stays for
// the run.
#include "platform/saved_text.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/log.h"

namespace {

namespace fs = std::filesystem;

class SavedTextTest : public testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("korvane_saved_text_" + std::to_string(::getpid()));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    korvane::Log::Clear();
  }
  void TearDown() override { fs::remove_all(folder_); }
  fs::path folder_;
};

TEST_F(SavedTextTest, KeepsItsTextAcrossRunsAndAnEmptyTextRemovesIt) {
  const std::string path = (folder_ / "settings.txt.erased").string();
  korvane::FileSavedText(path).Write("1000P-EY\nsecond line");
  EXPECT_EQ(korvane::FileSavedText(path).Read(), "1000P-EY\nsecond line");
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 1)
      << "no temporary file is left";
  korvane::FileSavedText(path).Write("");
  EXPECT_FALSE(fs::exists(path));
  EXPECT_EQ(korvane::FileSavedText(path).Read(), "");
  EXPECT_TRUE(korvane::Log::Lines().empty());
}

TEST_F(SavedTextTest, AWriteThatFailsIsLoggedNamingTheFileAndKeptForTheRun) {
  std::ofstream(folder_ / "blocker") << "not a folder";
  const std::string path = (folder_ / "blocker" / "settings.txt.erased").string();
  korvane::FileSavedText text(path);
  text.Write("1000P-EY");
  EXPECT_EQ(text.Read(), "1000P-EY");
  ASSERT_EQ(korvane::Log::Lines().size(), 1u);
  EXPECT_NE(korvane::Log::Lines()[0].find("could not save " + path), std::string::npos)
      << korvane::Log::Lines()[0];
}

}  // namespace
