// The folders depend one way: app -> scenes -> the game folders -> platform, and backends ->
// platform. Every #include of src/ is read and checked against what its folder may reach.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>

namespace korvane {
namespace {

TEST(FolderDependencies, IncludesFollowTheOneWayRule) {
  const std::set<std::string> game = {"battle", "units", "menu", "presentation"};
  struct Rule {
    std::set<std::string> folders;
    std::set<std::string> mayNotReach;
  };
  const Rule rules[] = {
      {{"platform"}, {"app", "backends", "scenes", "battle", "units", "menu", "presentation"}},
      {game, {"app", "backends", "scenes"}},
      {{"scenes"}, {"app", "backends"}},
      {{"backends"}, {"app", "scenes", "battle", "units", "menu", "presentation"}},
  };
  const std::regex include(R"re(^\s*#include "(\w+)/)re");
  const std::filesystem::path src = KORVANE_SOURCE_DIR "/src";
  int checked = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(src)) {
    const std::string ext = entry.path().extension().string();
    if (ext != ".cpp" && ext != ".h") continue;
    const std::string relative = std::filesystem::relative(entry.path(), src).generic_string();
    const std::string folder = relative.substr(0, relative.find('/'));
    std::ifstream in(entry.path());
    int number = 0;
    for (std::string line; std::getline(in, line);) {
      ++number;
      std::smatch m;
      if (!std::regex_search(line, m, include)) continue;
      ++checked;
      for (const Rule& r : rules) {
        if (!r.folders.count(folder)) continue;
        EXPECT_EQ(r.mayNotReach.count(m[1]), 0u)
            << "src/" << relative << ":" << number << " reaches " << m[1] << "/: " << line;
      }
    }
  }
  EXPECT_GT(checked, 0) << "the scan found the includes";
}

// The engine's internals (platform/*_internal.h) serve the platform's own files, backends and
// tests; game code sees only the public headers.
TEST(FolderDependencies, GameCodeIncludesNoEngineInternals) {
  const std::set<std::string> game = {"battle", "units", "menu", "presentation", "scenes"};
  const std::regex internal(R"re(^\s*#include "platform/\w+_internal\.h")re");
  const std::filesystem::path src = KORVANE_SOURCE_DIR "/src";
  int scanned = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(src)) {
    const std::string relative = std::filesystem::relative(entry.path(), src).generic_string();
    if (!entry.is_regular_file() || !game.count(relative.substr(0, relative.find('/')))) continue;
    ++scanned;
    std::ifstream in(entry.path());
    int number = 0;
    for (std::string line; std::getline(in, line);) {
      ++number;
      EXPECT_FALSE(std::regex_search(line, internal))
          << "src/" << relative << ":" << number << " reaches an engine internal: " << line;
    }
  }
  EXPECT_GT(scanned, 0) << "the scan found the game's files";
}

}  // namespace
}  // namespace korvane
