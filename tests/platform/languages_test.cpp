/*
 * Checks how numbers and plurals are written in each language and how the player's language is
 * chosen. The formatting tests look an entry up in kLanguages by its tag and pass it, or its
 * plural rule, to the function under test, and one test walks the whole table. The choosing tests
 * cover matching a list of preferred tags to a table index, and reading such a list from the
 * locale variables. That last test changes the environment of the whole process and puts it back
 * at the end.
 */
#include "platform/languages.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

namespace korvane {
namespace {

// The checked at() matters: a negative index would turn into a huge one in the cast and throw, not
// read outside the table.
const Language& Of(std::string_view tag) {
  return kLanguages.at(static_cast<size_t>(LanguageByTag(tag)));
}

TEST(GroupedNumber, EachLanguageGroupsThousandsItsOwnWay) {
  const struct {
    const char* tag;
    std::int64_t number;
    const char* shown;
  } cases[] = {
      {"en", 0, "0"},
      {"en", 999, "999"},
      {"en", 1500, "1,500"},
      {"en", 1234567, "1,234,567"},
      {"en", -1500, "-1,500"},
      {"en", INT_MIN, "-2,147,483,648"},
      {"de", 1500, "1.500"},
      {"fr", 1500, "1\u00a0500"},
      {"ru", 1234567, "1\u00a0234\u00a0567"},
      // Spanish and Polish keep four digits whole and group from five.
      {"es", 1500, "1500"},
      {"es", 15000, "15.000"},
      {"pl", 9999, "9999"},
      {"pl", 10000, "10\u00a0000"},
      {"tr", 2500, "2.500"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(GroupedNumber(Of(c.tag), c.number), c.shown) << c.tag << " " << c.number;
}

// Russian goes by the last digits: 21 and 101 are One, but 11 and 111 are Many. In Polish just 1
// itself is One, so 21 is Many.
TEST(PluralFor, WholeNumbersFollowEachLanguagesRule) {
  using enum PluralForm;
  const struct {
    const char* tag;
    std::int64_t count;
    PluralForm form;
  } cases[] = {
      {"en", 1, One},        {"en", 0, Other},       {"en", 2, Other},  {"de", 1, One},
      {"tr", 5, Other},      {"fr", 0, One},         {"fr", 1, One},    {"fr", 2, Other},
      {"fr", 1000000, Many}, {"pt-BR", 0, One},      {"es", 0, Other},  {"es", 1, One},
      {"es", 2000000, Many}, {"it", 1000001, Other}, {"ru", 1, One},    {"ru", 21, One},
      {"ru", 11, Many},      {"ru", 2, Few},         {"ru", 24, Few},   {"ru", 12, Many},
      {"ru", 5, Many},       {"ru", 0, Many},        {"ru", 111, Many}, {"ru", 101, One},
      {"pl", 1, One},        {"pl", 21, Many},       {"pl", 22, Few},   {"pl", 12, Many},
      {"pl", 0, Many},       {"pl", 104, Few},
  };
  // Compares the names of the forms so that a failure prints a word.
  for (const auto& c : cases)
    EXPECT_EQ(PluralName(PluralFor(Of(c.tag).plural, c.count)), PluralName(c.form))
        << c.tag << " " << c.count;
}

// Every form a rule gives is one its tables are asked for, and each asked-for form is given.
TEST(PluralFor, GivesExactlyTheFormsItsTablesHold) {
  for (const Language& language : kLanguages) {
    const std::vector<PluralForm> forms = PluralForms(language.plural);
    std::vector<bool> given(forms.size(), false);
    // The samples must reach every form of every rule: without 1000000, for instance, the French
    // Many would never be given and the test would fail.
    for (std::int64_t n : {0, 1, 2, 3, 5, 11, 12, 21, 22, 25, 100, 101, 1000000}) {
      const PluralForm form = PluralFor(language.plural, n);
      const auto it = std::find(forms.begin(), forms.end(), form);
      // Has to stop the test, since the next line uses the iterator as an index.
      ASSERT_NE(it, forms.end()) << language.tag << " " << n;
      given[static_cast<size_t>(it - forms.begin())] = true;
    }
    for (size_t i = 0; i < forms.size(); ++i)
      EXPECT_TRUE(given[i]) << language.tag << " never says " << PluralName(forms[i]);
  }
}

// Preferences are tried in order, so "ja" is passed over for "fr-CA". Region, encoding and letter
// case do not prevent a match, and even pt_PT finds pt-BR. "C", "POSIX", an empty tag and an empty
// list give -1.
TEST(MatchLanguage, TakesTheFirstPreferredLanguageTheGameSpeaks) {
  const struct {
    std::vector<std::string> preferred;
    int index;
  } cases[] = {
      {{"de-AT", "en-US"}, LanguageByTag("de")},
      {{"ja", "fr-CA"}, LanguageByTag("fr")},
      {{"ru_RU.UTF-8"}, LanguageByTag("ru")},
      {{"pt_PT.UTF-8@euro"}, LanguageByTag("pt-BR")},
      {{"pt-BR"}, LanguageByTag("pt-BR")},
      {{"TR"}, LanguageByTag("tr")},
      {{"C"}, -1},
      {{"C.UTF-8", "POSIX"}, -1},
      {{}, -1},
      {{""}, -1},
  };
  for (const auto& c : cases) EXPECT_EQ(MatchLanguage(c.preferred), c.index);
}

TEST(LocaleEnvironmentLanguages, LcAllOutranksLcMessagesAndLang) {
  const char* names[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
  // Copies the values, because later setenv calls may invalidate the pointers getenv returned. The
  // had flags tell an unset variable from an empty one.
  std::string kept[3];
  bool had[3];
  for (int i = 0; i < 3; ++i) {
    const char* value = ::getenv(names[i]);
    had[i] = value != nullptr;
    if (had[i]) kept[i] = value;
  }
  ::setenv("LANG", "de_DE.UTF-8", 1);
  ::setenv("LC_MESSAGES", "", 1);  // empty counts as unset
  ::unsetenv("LC_ALL");
  EXPECT_EQ(LocaleEnvironmentLanguages(), std::vector<std::string>{"de_DE.UTF-8"});
  ::setenv("LC_MESSAGES", "fr_FR", 1);
  // LANG is still set here, yet only the highest-ranking variable is returned, not a list of both.
  EXPECT_EQ(LocaleEnvironmentLanguages(), std::vector<std::string>{"fr_FR"});
  ::setenv("LC_ALL", "ru_RU", 1);
  EXPECT_EQ(LocaleEnvironmentLanguages(), std::vector<std::string>{"ru_RU"});
  // Runs even after a failed check, as EXPECT_EQ does not end the test, so later tests see the
  // original environment.
  for (int i = 0; i < 3; ++i)
    had[i] ? (void)::setenv(names[i], kept[i].c_str(), 1) : (void)::unsetenv(names[i]);
}

}  // namespace
}  // namespace korvane
