// Every class the game folders define is found by name before the first frame, in a program
// linked as korvane-sim is: the classes are read from the sources, so a new one is covered too.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "platform/class_builder.h"
#include "platform/class_info.h"

namespace korvane {
namespace {

std::vector<std::string> ClassesDefinedIn(const std::vector<std::string>& folders) {
  const std::regex define(R"(KORVANE_DEFINE_CLASS\((\w+)\))");
  std::vector<std::string> names;
  for (const std::string& folder : folders)
    for (const auto& entry :
         std::filesystem::recursive_directory_iterator(KORVANE_SOURCE_DIR "/src/" + folder)) {
      if (entry.path().extension() != ".cpp") continue;
      std::ifstream in(entry.path());
      const std::string text(std::istreambuf_iterator<char>(in), {});
      for (std::sregex_iterator m(text.begin(), text.end(), define), end; m != end; ++m)
        names.push_back((*m)[1]);
    }
  return names;
}

TEST(ClassRegistryTest, EveryGameClassIsRegisteredBeforeMain) {
  const auto names = ClassesDefinedIn({"battle", "units", "menu", "presentation", "scenes"});
  ASSERT_FALSE(names.empty()) << "the scan found no class definitions";
  for (const std::string& name : names) {
    const ClassInfo* info = ClassInfo::Find(name);
    ASSERT_NE(info, nullptr) << name << " is not registered";
    EXPECT_EQ(info->name(), name);
  }
}

}  // namespace
}  // namespace korvane
