// The build lists its sources rather than globbing them: every .cpp of src/ is in a list of
// CMakeLists.txt, src/app/CMakeLists.txt or, for the browser's entry point and backend,
// src/app/web/CMakeLists.txt, and every benchmark in bench/CMakeLists.txt, so a new file cannot
// be left out of the build unnoticed. Test files are still found by folder, one binary per
// tests/ folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>

namespace korvane {
namespace {

std::string Read(const std::filesystem::path& p) {
  std::ifstream in(p);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(BuildLists, EverySourceFileIsListed) {
  const std::filesystem::path root = KORVANE_SOURCE_DIR;
  const struct {
    const char* folder;
    std::string lists;
  } kFolders[] = {
      {"src", Read(root / "CMakeLists.txt") + Read(root / "src/app/CMakeLists.txt") +
                  Read(root / "src/app/web/CMakeLists.txt")},
      {"bench", Read(root / "bench/CMakeLists.txt")},
  };
  for (const auto& [folder, lists] : kFolders)
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root / folder)) {
      if (entry.path().extension() != ".cpp") continue;
      const std::string relative = std::filesystem::relative(entry.path(), root).generic_string();
      const std::regex word("(^|[\\s/])" + entry.path().filename().string() + "(\\s|\\))");
      EXPECT_TRUE(std::regex_search(lists, word)) << relative << " is in no list";
    }
}

}  // namespace
}  // namespace korvane
