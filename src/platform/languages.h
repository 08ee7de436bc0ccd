#pragma once
// The languages the game speaks, in one fixed order (the store keeps a player's choice as a
// position in it), and what each needs beyond its words: which plural form a count takes and
// how a number's digits are grouped. The plural rules are CLDR's for whole numbers.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace korvane {

// CLDR's plural categories a whole number can fall in; a table's counted text has one entry
// for each category its language uses.
enum class PluralForm { One, Few, Many, Other };

enum class PluralRule {
  OneOther,          // English, German, Turkish: 1 is one
  ZeroOneManyOther,  // French, Brazilian Portuguese: 0 and 1 are one; whole millions many
  OneManyOther,      // Spanish, Italian: 1 is one; whole millions many ("de", "di")
  OneFewManyEast,    // Russian: 1, 21, 31 one; 2-4, 22-24 few; the rest many
  OneFewManyPolish,  // Polish: 1 alone is one; 2-4, 22-24 few; the rest many
};

struct Language {
  std::string_view tag;   // BCP 47, the table's file name: content/text/<tag>.json
  std::string_view name;  // in the language itself, as the player chooses it
  PluralRule plural;
  std::string_view groupSeparator;  // between groups of three digits
  int minimumGrouping;              // digits a number needs before it is grouped
};

inline constexpr int kLanguageCount = 9;
extern const std::array<Language, kLanguageCount> kLanguages;  // English first
inline constexpr int kEnglish = 0;

// The categories a count can take in `language`, in the order above.
std::vector<PluralForm> PluralForms(PluralRule rule);
PluralForm PluralFor(PluralRule rule, std::int64_t count);
std::string_view PluralName(PluralForm form);  // "one", "few", "many", "other"

// `number` in decimal with the language's grouping: 1,500 / 1.500 / 1 500.
std::string GroupedNumber(const Language& language, std::int64_t number);

// The first of a system's preferred languages the game speaks: tags as the browser gives them
// ("de-AT", "pt-BR") or locales as the desktop's environment does ("ru_RU.UTF-8", "C"). A
// Portuguese that is not Brazil's still reads Brazilian Portuguese. -1 when none is spoken.
int MatchLanguage(const std::vector<std::string>& preferred);
int LanguageByTag(std::string_view tag);  // exact tag, or -1

// The desktop's preferred language: the first set of LC_ALL, LC_MESSAGES and LANG, as POSIX
// orders them; empty when none is set.
std::vector<std::string> LocaleEnvironmentLanguages();

}  // namespace korvane
