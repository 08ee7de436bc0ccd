#pragma once
// The words a player reads, from the language's table content/text/<tag>.json: a flat object of
// texts keyed by what they are ("briefing.reward"). A text may hold placeholders: {name} takes
// an argument as it is given (a number in plain decimal), {name:n} a number grouped the
// language's way (1,500 / 1.500 / 1 500). A text that counts something is an object of plural
// forms, {"one": "...", "other": "..."}, one for each form its language uses (languages.h);
// its count fills {count}.
//
// The English table is the reference: every other table holds exactly its keys, its
// placeholders and, for a counted text, a form for each of the language's categories. A table
// that breaks this, is missing or is not JSON is a ContentError naming the file and the key.
#include <cstdint>
#include <initializer_list>
#include <map>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/languages.h"

namespace korvane {

class Assets;

struct WordArg {
  std::string_view name;
  std::variant<std::int64_t, std::string_view> value;
  WordArg(std::string_view n, std::int64_t v) : name(n), value(v) {}
  WordArg(std::string_view n, int v) : name(n), value(std::int64_t{v}) {}
  WordArg(std::string_view n, std::string_view v) : name(n), value(v) {}
  WordArg(std::string_view n, const char* v) : name(n), value(std::string_view(v)) {}
  WordArg(std::string_view n, const std::string& v) : name(n), value(std::string_view(v)) {}
};

using WordArgs = std::initializer_list<WordArg>;

// Where a language's table lives in the content folder.
std::string TextTablePath(const Language& language);

// What is wrong with `table` (read from `file`) against the English table, one line per fault
// ("content/text/de.json: \"menu.play\" is missing"); empty when it is whole.
std::vector<std::string> TextTableFaults(const nlohmann::json& english, const nlohmann::json& table,
                                         const Language& language, const std::string& file);

class Words {
 public:
  // Set by the host before the first scene: what the system prefers, best first, and the
  // runner's --language (an index into kLanguages, -1 for none), which outranks every choice.
  std::vector<std::string> systemLanguages;
  int forcedLanguage = -1;

  // Reads the English table and `language`'s (an index into kLanguages) and checks them; does
  // nothing when that language is already loaded. Throws ContentError on a fault.
  void Use(const Assets& assets, int language);
  int language() const { return language_; }
  const Language& spoken() const { return kLanguages[static_cast<size_t>(language_)]; }

  // The text of `key`; a ContentError naming the table and key when it has none, or when it
  // is a counted text.
  const std::string& Text(std::string_view key) const;
  // The text with its placeholders filled from `args`; a placeholder without an argument is a
  // ContentError.
  std::string Fill(std::string_view key, WordArgs args) const;
  // The same into `out`, keeping its room: a text set on the battle's last frame allocates
  // nothing.
  void FillInto(std::string& out, std::string_view key, WordArgs args) const;
  // The plural form of `key` for `count`, filled, {count} included.
  std::string Count(std::string_view key, std::int64_t count, WordArgs args = {}) const;
  std::string Number(std::int64_t number) const;  // grouped the language's way

 private:
  struct Entry {
    std::string text;                         // a plain text
    std::map<PluralForm, std::string> forms;  // a counted text
  };
  const Entry& Find(std::string_view key) const;
  void FillText(std::string& out, std::string_view key, const std::string& text, WordArgs args,
                const WordArg* count) const;

  int language_ = -1;
  std::string file_;
  std::map<std::string, Entry, std::less<>> entries_;
};

}  // namespace korvane
