// What docs/ and the README point at stays there: every `path: Name` names a file of the tree
// that holds Name, and every Class::member names a class of src/ that has that member. A
// renamed function or a moved file fails here, not in a maintainer's search.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace korvane {
namespace {

namespace fs = std::filesystem;
const fs::path kRoot = KORVANE_SOURCE_DIR;

std::string Read(const fs::path& file) {
  std::ifstream in(file);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<fs::path> Pages() {
  std::vector<fs::path> pages = {kRoot / "README.md"};
  for (const auto& e : fs::directory_iterator(kRoot / "docs"))
    if (e.path().extension() == ".md") pages.push_back(e.path());
  return pages;
}

// The words (identifiers) of a C++ file.
std::set<std::string> Words(const std::string& text) {
  std::set<std::string> words;
  const auto isWord = [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
  };
  for (size_t i = 0; i < text.size();) {
    if (!isWord(text[i])) {
      ++i;
      continue;
    }
    size_t j = i;
    while (j < text.size() && isWord(text[j])) ++j;
    words.insert(text.substr(i, j - i));
    i = j;
  }
  return words;
}

// For each class of src/, the words of every file that defines it or defines members of it.
const std::map<std::string, std::set<std::string>>& ClassWords() {
  static const std::map<std::string, std::set<std::string>> index = [] {
    std::map<std::string, std::set<std::string>> words;
    const std::regex defines("\\b(?:class|struct)\\s+(\\w+)\\b[^;{]*\\{|\\b(\\w+)::");
    for (const auto& e : fs::recursive_directory_iterator(kRoot / "src")) {
      const std::string ext = e.path().extension().string();
      if (!e.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
      const std::string text = Read(e.path());
      const std::set<std::string> fileWords = Words(text);
      for (std::sregex_iterator it(text.begin(), text.end(), defines), end; it != end; ++it) {
        const std::string cls = (*it)[1].matched ? (*it)[1] : (*it)[2];
        words[cls].insert(fileWords.begin(), fileWords.end());
      }
    }
    return words;
  }();
  return index;
}

TEST(DocReferences, EveryFileAndNameTheDocsPointAtExists) {
  const std::regex fileName(
      "`([\\w./-]+\\.(?:cpp|h|mjs|js|py|sh|cmake)): ([A-Za-z_]\\w*(?:::\\w+)?)");
  int checked = 0;
  for (const fs::path& page : Pages()) {
    const std::string text = Read(page);
    for (std::sregex_iterator it(text.begin(), text.end(), fileName), end; it != end; ++it) {
      const std::string file = (*it)[1], name = (*it)[2];
      const std::string last =
          name.substr(name.rfind(':') == std::string::npos ? 0 : name.rfind(':') + 1);
      SCOPED_TRACE(page.filename().string() + ": " + file + ": " + name);
      const fs::path at = fs::exists(kRoot / file) ? kRoot / file : kRoot / "src" / file;
      ASSERT_TRUE(fs::exists(at)) << "no such file";
      EXPECT_TRUE(Words(Read(at)).count(last)) << "the file has no " << last;
      ++checked;
    }
  }
  EXPECT_GT(checked, 0) << "the pattern matched nothing: has the docs' form changed?";
}

TEST(DocReferences, EveryClassMemberTheDocsNameExists) {
  // Outside names the docs may speak of (the standard library, SDL, CLI11, the engine's
  // backends' own libraries) are lower case or not ours; only our classes are checked.
  // A name qualified by another namespace (benchmark::State::...) is not ours either.
  const std::regex member("(?:^|[^:\\w])([A-Z][A-Za-z0-9]+)::([A-Za-z_]\\w*)");
  for (const fs::path& page : Pages()) {
    const std::string text = Read(page);
    for (std::sregex_iterator it(text.begin(), text.end(), member), end; it != end; ++it) {
      const std::string cls = (*it)[1], name = (*it)[2];
      const auto found = ClassWords().find(cls);
      if (found == ClassWords().end()) continue;  // not a class of ours
      EXPECT_TRUE(found->second.count(name))
          << page.filename().string() << ": " << cls << "::" << name;
    }
  }
}

// README's Layout block, first words of its lines: every folder of the top level and of src/
// is there, and nothing that is not.
TEST(DocReferences, TheReadmesLayoutIsTheTree) {
  const std::string readme = Read(kRoot / "README.md");
  const size_t from = readme.find("```", readme.find("## Layout"));
  const size_t to = readme.find("```", from + 3);
  ASSERT_NE(to, std::string::npos) << "README has no Layout block";
  std::istringstream block(readme.substr(from + 3, to - from - 3));
  std::set<std::string> listed;
  for (std::string line; std::getline(block, line);)
    if (!line.empty() && line[0] != ' ') listed.insert(line.substr(0, line.find(' ')));
  std::set<std::string> tree;
  const auto folders = [&](const fs::path& under, const std::string& prefix) {
    for (const auto& e : fs::directory_iterator(under))
      if (e.is_directory() && e.path().filename().string()[0] != '.' &&
          e.path().filename() != "build" && !(prefix.empty() && e.path().filename() == "src"))
        tree.insert(prefix + e.path().filename().string() + "/");
  };
  folders(kRoot, "");
  folders(kRoot / "src", "src/");
  EXPECT_EQ(listed, tree);
}

}  // namespace
}  // namespace korvane
