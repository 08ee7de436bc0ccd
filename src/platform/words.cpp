/*
 * Loads one language's texts, checks them against the English table and serves them with their
 * placeholders filled. Use does all the checking before it replaces the loaded table, and the
 * lookups then rely on the shapes it has checked. An entry with no plural forms is a plain text,
 * read through Text, Fill and FillInto; one with forms is read through Count. Both ways end in
 * FillText, which does the substitution and takes the spoken language's grouping for numbers.
 */
#include "platform/words.h"

#include <algorithm>
#include <charconv>
#include <nlohmann/json.hpp>
#include <set>

#include "platform/assets.h"
#include "platform/content_reader.h"

namespace korvane {

namespace {

constexpr std::string_view kNote = "_";  // a table's note to translators, not a text
constexpr std::string_view kCount = "count";

std::string Quoted(std::string_view key) {
  return "\"" + std::string(key) + "\"";
}

// The names of a text's placeholders; a brace left open is a fault, returned as "{".
std::set<std::string> Placeholders(std::string_view text) {
  std::set<std::string> names;
  // "Pay {gold:n} to {name}" yields gold and name: the part from the colon on is formatting and is
  // left out of the name. Being a set, the result also ignores order and repeats, so a translation
  // may move or repeat a placeholder.
  for (size_t at = text.find('{'); at != std::string_view::npos; at = text.find('{', at)) {
    const size_t end = text.find('}', at);
    if (end == std::string_view::npos) return {"{"};
    std::string_view name = text.substr(at + 1, end - at - 1);
    name = name.substr(0, name.find(':'));
    names.emplace(name);
    at = end;
  }
  return names;
}

// Every placeholder of a plain text, or of all forms of a counted one.
std::set<std::string> PlaceholdersOf(const nlohmann::json& value) {
  if (value.is_string()) return Placeholders(value.get_ref<const std::string&>());
  std::set<std::string> names;
  for (const auto& form : value) {
    if (!form.is_string()) continue;
    const auto own = Placeholders(form.get_ref<const std::string&>());
    names.insert(own.begin(), own.end());
  }
  // A form may leave the number out, as "one coin" does, so {count} is not compared. The other
  // names are pooled over all forms, since languages differ in how many forms they have.
  names.erase(std::string(kCount));
  return names;
}

std::string Names(const std::set<std::string>& names) {
  std::string out;
  for (const std::string& name : names) out += (out.empty() ? "{" : ", {") + name + "}";
  return out.empty() ? "none" : out;
}

void AppendNumber(std::string& out, std::int64_t number) {
  // The longest 64-bit value takes 20 characters, sign included, so the conversion fits. No
  // terminator is written; the end pointer bounds the append.
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
  out.append(digits, end);
}

}  // namespace

std::string TextTablePath(const Language& language) {
  return "text/" + std::string(language.tag) + ".json";
}

std::vector<std::string> TextTableFaults(const nlohmann::json& english, const nlohmann::json& table,
                                         const Language& language, const std::string& file) {
  std::vector<std::string> faults;
  const auto fault = [&](std::string_view key, const std::string& what) {
    faults.push_back(file + ": " + Quoted(key) + " " + what);
  };
  // The lookups below need an object, so this fault is returned alone.
  if (!table.is_object()) return {file + ": is not an object of texts"};
  std::set<std::string> forms;
  for (PluralForm form : PluralForms(language.plural)) forms.emplace(PluralName(form));
  const auto shaped = [](const nlohmann::json& value) {
    return value.is_string() || value.is_object();
  };
  for (const auto& [key, value] : english.items()) {
    if (key == kNote) continue;
    const auto it = table.find(key);
    if (it == table.end()) {
      fault(key, "is missing");
      continue;
    }
    if (!shaped(value) || !shaped(*it)) {
      fault(key, "is neither a text nor an object of plural forms");
      continue;
    }
    // The kinds must agree because callers choose between Text and Count by key, whatever the
    // language.
    if (value.is_string() != it->is_string()) {
      fault(key, value.is_string() ? "is not a text" : "is not an object of plural forms");
      continue;
    }
    if (it->is_object()) {
      std::set<std::string> has;
      for (const auto& [form, text] : it->items()) {
        has.insert(form);
        if (!text.is_string()) fault(key, "form \"" + form + "\" is not a text");
      }
      // The sets must be equal, so a form the language does not use is a fault just as a lacking
      // one is.
      if (has != forms) {
        std::string wanted;
        for (const std::string& form : forms) wanted += (wanted.empty() ? "" : ", ") + form;
        fault(key, "needs the plural forms " + wanted);
      }
    }
    const auto wanted = PlaceholdersOf(value), found = PlaceholdersOf(*it);
    if (wanted != found)
      fault(key, "has the placeholders " + Names(found) + " where English has " + Names(wanted));
  }
  // The loop above walks the English keys only; this one finds keys that the table has in excess.
  for (const auto& [key, value] : table.items())
    if (key != kNote && !english.contains(key)) fault(key, "is not in the English table");
  return faults;
}

void Words::Use(const Assets& assets, int language) {
  if (language == language_) return;
  // The index is checked here, before anything is read; at() throws when it is out of range.
  const Language& spoken = kLanguages.at(static_cast<size_t>(language));
  const std::string englishPath = TextTablePath(kLanguages[kEnglish]);
  const nlohmann::json english = assets.LoadJson(englishPath);
  const std::string path = TextTablePath(spoken);
  // English is compared with itself, which still checks its shapes and plural forms.
  const nlohmann::json table = language == kEnglish ? english : assets.LoadJson(path);
  const std::string shown = "content/" + path;
  // TextTableFaults checks only its table argument for being an object and walks the English one
  // as if it were, so this must come first.
  if (!english.is_object()) throw ContentError("content/" + englishPath + ": is not an object");
  const auto faults = TextTableFaults(english, table, spoken, shown);
  if (!faults.empty()) throw ContentError(faults.front());
  // Built aside and moved in at the end, so a fault thrown on the way leaves the previous language
  // in use.
  std::map<std::string, Entry, std::less<>> entries;
  for (const auto& [key, value] : table.items()) {
    if (key == kNote) continue;
    Entry& entry = entries[key];
    if (value.is_string()) {
      entry.text = value.get<std::string>();
      continue;
    }
    // at() finds each form because the check above demanded exactly this set.
    for (PluralForm form : PluralForms(spoken.plural))
      entry.forms[form] = value.at(std::string(PluralName(form))).get<std::string>();
  }
  entries_ = std::move(entries);
  file_ = shown;
  language_ = language;
}

// The reference points into the loaded table and lasts until Use loads another language. The map's
// transparent comparison lets the key be looked up without making a string of it.
const Words::Entry& Words::Find(std::string_view key) const {
  const auto it = entries_.find(key);
  if (it == entries_.end())
    throw ContentError((file_.empty() ? std::string("no text table loaded") : file_) +
                       ": no text " + Quoted(key));
  return it->second;
}

const std::string& Words::Text(std::string_view key) const {
  const Entry& entry = Find(key);
  if (!entry.forms.empty()) throw ContentError(file_ + ": " + Quoted(key) + " is counted");
  return entry.text;
}

// Copies the stretches between placeholders and puts an argument in place of each. Only the source
// text is scanned, so braces inside an argument's value come out as they are. No argument may view
// `out`, which is cleared before the arguments are read.
void Words::FillText(std::string& out, std::string_view key, const std::string& text, WordArgs args,
                     const WordArg* count) const {
  out.clear();
  size_t at = 0;
  for (size_t open = text.find('{'); open != std::string::npos; open = text.find('{', at)) {
    out.append(text, at, open - at);
    const size_t close = text.find('}', open);
    const std::string_view inside = std::string_view(text).substr(open + 1, close - open - 1);
    const std::string_view name = inside.substr(0, inside.find(':'));
    // For "gold:n" the name is "gold", 4 of 6 characters, so the number is grouped; 1500 reads
    // 1,500 in English. The suffix changes nothing for a string argument.
    const bool grouped = inside.size() > name.size();
    // The implicit count is only the starting choice: an argument named "count" replaces it, and
    // among arguments of the same name the last one wins.
    const WordArg* arg = count != nullptr && name == kCount ? count : nullptr;
    for (const WordArg& given : args)
      if (given.name == name) arg = &given;
    if (arg == nullptr)
      throw ContentError(file_ + ": " + Quoted(key) + " is not given {" + std::string(name) + "}");
    if (const auto* number = std::get_if<std::int64_t>(&arg->value); number && grouped)
      out.append(GroupedNumber(spoken(), *number));
    else if (number)
      AppendNumber(out, *number);
    else
      out.append(std::get<std::string_view>(arg->value));
    at = close + 1;
  }
  out.append(text, at);
}

std::string Words::Fill(std::string_view key, WordArgs args) const {
  std::string out;
  FillInto(out, key, args);
  return out;
}

// Text runs before `out` is cleared, so an unknown or counted key leaves `out` as it was. A
// missing argument is found midway and leaves it partly filled.
void Words::FillInto(std::string& out, std::string_view key, WordArgs args) const {
  FillText(out, key, Text(key), args, nullptr);
}

std::string Words::Count(std::string_view key, std::int64_t count, WordArgs args) const {
  const Entry& entry = Find(key);
  if (entry.forms.empty()) throw ContentError(file_ + ": " + Quoted(key) + " is not counted");
  const WordArg counted(kCount, count);
  std::string out;
  // `count` both picks the form, by the language's plural rule, and fills {count} where that form
  // has it.
  FillText(out, key, entry.forms.at(PluralFor(spoken().plural, count)), args, &counted);
  return out;
}

std::string Words::Number(std::int64_t number) const {
  return GroupedNumber(spoken(), number);
}

}  // namespace korvane
