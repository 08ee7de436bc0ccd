/*
 * Holds the language table and the rules that read it: plural forms, digit grouping and the choice
 * of a language. A system's locale strings go to MatchLanguage, which cuts each down to its bare
 * language and yields a position in kLanguages, or -1. The entry's plural rule is what PluralFor
 * takes, and its separator and minimum steer GroupedNumber.
 */
#include "platform/languages.h"

#include <cctype>
#include <cstdlib>

namespace korvane {

// CLDR's separators: French, Russian and Polish group with a no-break space (U+00A0; CLDR's
// French narrow one is not in every font), Spanish and Polish leave four digits whole.
const std::array<Language, kLanguageCount> kLanguages = {{
    {"en", "English", PluralRule::OneOther, ",", 1},
    {"de", "Deutsch", PluralRule::OneOther, ".", 1},
    {"fr", "Français", PluralRule::ZeroOneManyOther, "\u00a0", 1},
    {"es", "Español", PluralRule::OneManyOther, ".", 2},
    {"pt-BR", "Português (Brasil)", PluralRule::ZeroOneManyOther, ".", 1},
    {"it", "Italiano", PluralRule::OneManyOther, ".", 1},
    {"pl", "Polski", PluralRule::OneFewManyPolish, "\u00a0", 2},
    {"tr", "Türkçe", PluralRule::OneOther, ".", 1},
    {"ru", "Русский", PluralRule::OneFewManyEast, "\u00a0", 1},
}};

std::vector<PluralForm> PluralForms(PluralRule rule) {
  using enum PluralForm;
  // Each list must hold just the forms PluralFor can return for that rule.
  switch (rule) {
    case PluralRule::OneOther:
      return {One, Other};
    case PluralRule::ZeroOneManyOther:
    case PluralRule::OneManyOther:
      return {One, Many, Other};
    case PluralRule::OneFewManyEast:
    case PluralRule::OneFewManyPolish:
      return {One, Few, Many};
  }
  return {Other};
}

PluralForm PluralFor(PluralRule rule, std::int64_t count) {
  using enum PluralForm;
  const std::int64_t i = count < 0 ? -count : count;
  const std::int64_t last = i % 10, lastTwo = i % 100;
  // Zero also divides evenly by a million, so it is ruled out by hand.
  const bool wholeMillions = i != 0 && i % 1000000 == 0;
  // Keeps 12 to 14 out in every hundred: 22 and 122 are few, 12 and 112 are not.
  const bool fewEnding = last >= 2 && last <= 4 && (lastTwo < 12 || lastTwo > 14);
  switch (rule) {
    case PluralRule::OneOther:
      return i == 1 ? One : Other;
    case PluralRule::ZeroOneManyOther:
      return i <= 1 ? One : wholeMillions ? Many : Other;
    case PluralRule::OneManyOther:
      return i == 1 ? One : wholeMillions ? Many : Other;
    case PluralRule::OneFewManyEast:
      return last == 1 && lastTwo != 11 ? One : fewEnding ? Few : Many;
    case PluralRule::OneFewManyPolish:
      // 21 ends in 1 but is neither 1 nor a few ending, so Polish makes it many where Russian says
      // one.
      return i == 1 ? One : fewEnding ? Few : Many;
  }
  return Other;
}

std::string_view PluralName(PluralForm form) {
  switch (form) {
    case PluralForm::One:
      return "one";
    case PluralForm::Few:
      return "few";
    case PluralForm::Many:
      return "many";
    case PluralForm::Other:
      break;
  }
  return "other";
}

std::string GroupedNumber(const Language& language, std::int64_t number) {
  std::string digits = std::to_string(number);
  if (number < 0) digits.erase(0, 1);
  // With a minimum of 2 the length must pass 4: 1500 stays whole, 15000 is split.
  const bool grouped = digits.size() > static_cast<size_t>(3 + language.minimumGrouping - 1);
  std::string out = number < 0 ? "-" : "";
  for (size_t i = 0; i < digits.size(); ++i) {
    // A separator goes in where a multiple of three digits is left: 1234567 gets one before the 2
    // and one before the 5.
    if (grouped && i > 0 && (digits.size() - i) % 3 == 0) out += language.groupSeparator;
    out += digits[i];
  }
  return out;
}

int LanguageByTag(std::string_view tag) {
  for (int i = 0; i < kLanguageCount; ++i)
    if (kLanguages[static_cast<size_t>(i)].tag == tag) return i;
  return -1;
}

namespace {

// "pt_BR.UTF-8@euro" -> "pt", "br"; "de-AT" -> "de", "at"; lower case.
std::pair<std::string, std::string> LanguageAndRegion(std::string_view tag) {
  const size_t end = tag.find_first_of(".@");
  tag = tag.substr(0, end);
  std::string lower;
  for (char c : tag) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const size_t cut = lower.find_first_of("-_");
  if (cut == std::string::npos) return {lower, ""};
  return {lower.substr(0, cut), lower.substr(cut + 1)};
}

}  // namespace

int MatchLanguage(const std::vector<std::string>& preferred) {
  for (const std::string& tag : preferred) {
    const auto [language, region] = LanguageAndRegion(tag);
    // The table has only "pt-BR", so looking up a bare "pt" would find nothing.
    if (language == "pt") return LanguageByTag("pt-BR");
    const int index = LanguageByTag(language);
    if (index >= 0) return index;
  }
  return -1;
}

std::vector<std::string> LocaleEnvironmentLanguages() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    // An empty variable counts as unset, but "C" in LC_ALL ends the search and hides a LANG of
    // "de_DE".
    if (value != nullptr && *value != '\0') return {value};
  }
  return {};
}

}  // namespace korvane
