// The folders depend one way: app -> scenes -> the game folders -> platform, and backends ->
// platform. Every #include of src/ is read and checked against what its folder may reach. (The
// engine's internal and host headers are kept from the game by the build: docs/engine-face.md.)
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>

namespace korvane {
namespace {

// Every line of every C++ file below `root` whose folder (its first part below `root`) passes
// `inFolder`, with its path relative to `root` and its line number. Installed web packages are
// not ours and are passed over.
template <class InFolder, class OnLine>
int ScanLines(const std::filesystem::path& root, InFolder&& inFolder, OnLine&& onLine) {
  int scanned = 0;
  for (auto it = std::filesystem::recursive_directory_iterator(root);
       it != std::filesystem::recursive_directory_iterator(); ++it) {
    if (it->is_directory() && it->path().filename() == "node_modules")
      it.disable_recursion_pending();
    const std::string ext = it->path().extension().string();
    if (!it->is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
    const std::string relative = std::filesystem::relative(it->path(), root).generic_string();
    if (!inFolder(relative.substr(0, relative.find('/')))) continue;
    ++scanned;
    std::ifstream in(it->path());
    int number = 0;
    for (std::string line; std::getline(in, line);) onLine(relative, ++number, line);
  }
  return scanned;
}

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
  int checked = 0;
  ScanLines(
      KORVANE_SOURCE_DIR "/src", [](const std::string&) { return true; },
      [&](const std::string& file, int number, const std::string& line) {
        std::smatch m;
        if (!std::regex_search(line, m, include)) return;
        ++checked;
        const std::string folder = file.substr(0, file.find('/'));
        for (const Rule& r : rules) {
          if (!r.folders.count(folder)) continue;
          EXPECT_EQ(r.mayNotReach.count(m[1]), 0u)
              << "src/" << file << ":" << number << " reaches " << m[1] << "/: " << line;
        }
      });
  EXPECT_GT(checked, 0) << "the scan found the includes";
}

// scenes/ assembles the scenes: a behaviour lives in the folder whose rules it serves, so no
// class of scenes/ is a behaviour or has a class table.
TEST(FolderDependencies, ScenesHoldNoBehaviours) {
  const std::regex behaviour(R"re(KORVANE_(DEFINE_)?CLASS\(|:\s*public\s+Behaviour\b)re");
  const int scanned = ScanLines(
      KORVANE_SOURCE_DIR "/src", [](const std::string& folder) { return folder == "scenes"; },
      [&](const std::string& file, int number, const std::string& line) {
        EXPECT_FALSE(std::regex_search(line, behaviour))
            << "src/" << file << ":" << number << " defines a behaviour in scenes/: " << line;
      });
  EXPECT_GT(scanned, 0) << "the scan found the scenes' files";
}

}  // namespace
}  // namespace korvane
