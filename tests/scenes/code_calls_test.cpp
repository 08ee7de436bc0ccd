// Every method name the game code passes as a string (Invoke, InvokeRepeating, CancelInvoke,
// IsInvoking, a tween's completion) is a method in the class table of a class whose code is in
// that file: a misspelt name fails here, before any battle runs it. The names are read from the
// sources, so new calls are covered too.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>

#include "platform/class_info.h"

namespace korvane {
namespace {

struct SourceFile {
  std::string path;
  std::string text;
};

// The registered classes with code in the file: member functions defined at the start of a
// line ("void PlayerController::Shoot() {") and class tables defined there.
std::set<const ClassInfo*> ClassesWithCodeIn(const std::string& text) {
  static const std::regex member(R"((?:^|\n)[A-Za-z][\w:<>,*& ]*?\b(\w+)::~?\w+\()");
  static const std::regex table(R"(KORVANE_DEFINE_CLASS\((\w+)\))");
  std::set<const ClassInfo*> found;
  for (const std::regex* r : {&member, &table})
    for (std::sregex_iterator m(text.begin(), text.end(), *r), end; m != end; ++m)
      if (const ClassInfo* info = ClassInfo::Find((*m)[1].str())) found.insert(info);
  return found;
}

TEST(CodeCallsTest, EveryNameTheGameCodeCallsIsInTheClassTableOfItsFile) {
  static const std::regex call(
      R"re(\b(Invoke|InvokeRepeating|CancelInvoke|IsInvoking)\(\s*"(\w*)")re"
      R"re(|\b(MoveTo)\([^;]*?"(\w*)"\s*\))re");
  int calls = 0;
  for (const char* folder : {"battle", "units", "menu", "presentation", "scenes"})
    for (const auto& entry : std::filesystem::recursive_directory_iterator(
             KORVANE_SOURCE_DIR "/src/" + std::string(folder))) {
      if (entry.path().extension() != ".cpp") continue;
      std::ifstream in(entry.path());
      const std::string text(std::istreambuf_iterator<char>(in), {});
      const std::set<const ClassInfo*> classes = ClassesWithCodeIn(text);
      for (std::sregex_iterator m(text.begin(), text.end(), call), end; m != end; ++m) {
        const bool tween = (*m)[3].matched;
        const std::string caller = (*m)[tween ? 3 : 1];
        const std::string name = (*m)[tween ? 4 : 2];
        if (tween && name.empty()) continue;  // a move without a completion
        ++calls;
        bool found = false;
        std::string known;
        for (const ClassInfo* info : classes) {
          found = found || info->FindMethod(name);
          known += " " + info->name();
        }
        EXPECT_TRUE(found) << entry.path().string() << ": " << caller << " names \"" << name
                           << "\", which is no method in the class table of" << known;
      }
    }
  EXPECT_GT(calls, 0) << "the scan found the game's calls by name";
}

}  // namespace
}  // namespace korvane
