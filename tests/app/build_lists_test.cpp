// The build lists its sources rather than globbing them: every .cpp of src/ is listed by the
// CMakeLists.txt of its own folder, and every benchmark by bench/CMakeLists.txt, so a new file
// cannot be left out of the build unnoticed. A file is found by its path from the list's
// folder, so a file of the same name in another folder's list does not count. Test files are
// still found by folder, one binary per tests/ folder.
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

// Whether `lists` names `source` (a path from the list's folder) as one word of a source list.
bool Lists(const std::string& lists, const std::string& source) {
  const std::string escaped =
      std::regex_replace(source, std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)");
  return std::regex_search(lists, std::regex("(^|[\\s(])" + escaped + "(\\s|\\))"));
}

TEST(BuildLists, AFileIsListedByItsPathFromTheList) {
  const struct {
    const char* lists;
    const char* source;
    bool listed;
  } kCases[] = {
      {"SOURCES castle.cpp speed_switch.cpp\n", "speed_switch.cpp", true},
      {"add_executable(worker page_worker.cpp)", "page_worker.cpp", true},
      {"SOURCES ../scenes/speed_switch.cpp\n", "speed_switch.cpp", false},
      {"SOURCES fast_speed_switch.cpp\n", "speed_switch.cpp", false},
      {"SOURCES speed_switchXcpp\n", "speed_switch.cpp", false},
      {"SOURCES game/main.cpp\n", "game/main.cpp", true},
  };
  for (const auto& c : kCases) EXPECT_EQ(Lists(c.lists, c.source), c.listed) << c.lists;
}

TEST(BuildLists, EverySourceFileIsListedInItsFolder) {
  const std::filesystem::path root = KORVANE_SOURCE_DIR;
  for (const char* folder : {"src", "bench"})
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root / folder)) {
      if (entry.path().extension() != ".cpp") continue;
      // The nearest CMakeLists.txt above the file lists it.
      std::filesystem::path dir = entry.path().parent_path();
      while (!std::filesystem::exists(dir / "CMakeLists.txt") && dir != root)
        dir = dir.parent_path();
      const std::string relative = std::filesystem::relative(entry.path(), root).generic_string();
      const std::string fromList = std::filesystem::relative(entry.path(), dir).generic_string();
      EXPECT_TRUE(Lists(Read(dir / "CMakeLists.txt"), fromList))
          << relative << " is not in " << std::filesystem::relative(dir / "CMakeLists.txt", root);
    }
}

}  // namespace
}  // namespace korvane
