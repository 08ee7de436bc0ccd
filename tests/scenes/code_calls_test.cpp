// The game code names the methods it calls by name (Invoke, InvokeRepeating, CancelInvoke,
// IsInvoking, a tween's completion) through KORVANE_METHOD_NAME, so the compiler holds the
// spelling. What the compiler cannot see is left here: that no such call passes a bare string,
// and that each method so named is in its class's table, without which the call would miss.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>

#include "platform/class_builder.h"
#include "platform/class_info.h"

namespace korvane {
namespace {

template <class Check>
void ForEachGameSource(const Check& check) {
  for (const char* folder : {"battle", "units", "menu", "presentation", "scenes"})
    for (const auto& entry : std::filesystem::recursive_directory_iterator(
             KORVANE_SOURCE_DIR "/src/" + std::string(folder))) {
      if (entry.path().extension() != ".cpp") continue;
      std::ifstream in(entry.path());
      check(entry.path().string(), std::string(std::istreambuf_iterator<char>(in), {}));
    }
}

TEST(CodeCallsTest, NoCallByNameInTheGameCodePassesABareString) {
  static const std::regex bare(R"re(\b(Invoke|InvokeRepeating|CancelInvoke|IsInvoking)\(\s*")re"
                               R"re(|\bMoveTo\([^;]*?"\w+"\s*\))re");
  ForEachGameSource([](const std::string& path, const std::string& text) {
    for (std::sregex_iterator m(text.begin(), text.end(), bare), end; m != end; ++m)
      ADD_FAILURE() << path << ": " << m->str()
                    << " names its method in a string; KORVANE_METHOD_NAME checks the name";
  });
}

TEST(CodeCallsTest, EveryMethodTheGameCodeNamesIsInItsClassTable) {
  static const std::regex named(R"(KORVANE_METHOD_NAME\((\w+)::(\w+)\))");
  int names = 0;
  ForEachGameSource([&](const std::string& path, const std::string& text) {
    for (std::sregex_iterator m(text.begin(), text.end(), named), end; m != end; ++m) {
      ++names;
      const ClassInfo* info = ClassInfo::Find((*m)[1].str());
      EXPECT_TRUE(info && info->FindMethod((*m)[2].str()))
          << path << ": " << m->str() << " names a method missing from the class table of "
          << (*m)[1];
    }
  });
  EXPECT_GT(names, 0) << "the scan found the game's calls by name";
}

}  // namespace
}  // namespace korvane
