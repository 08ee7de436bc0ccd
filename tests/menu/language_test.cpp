// The language the menu speaks: the system's until the player chooses on the credits panel,
// the choice kept in the store, a runner's --language over both.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "menu/progress_keys.h"
#include "menu_fixture.h"
#include "platform/languages.h"
#include "platform/words.h"

namespace {

using korvane::LanguageByTag;

class LanguageTest : public MenuTest {
 protected:
  std::string PlayCaption() const { return TextOf("Caption"); }  // the first caption: "Play"
  std::string Spoken() { return std::string(engine().words().spoken().tag); }
};

TEST_F(LanguageTest, TheFirstStartFollowsTheSystemsLanguageElseEnglish) {
  const struct {
    std::vector<std::string> system;
    const char* tag;
    const char* play;
  } cases[] = {
      {{"de_DE.UTF-8"}, "de", "Spielen"},
      {{"ja-JP", "ru-RU"}, "ru", "Играть"},
      {{"C"}, "en", "Play"},
      {{}, "en", "Play"},
  };
  // The list is set before Start, so the menu is built with it in place. No round stores a choice.
  // In the second case "ja-JP" matches no language, so the next entry, "ru-RU", decides.
  for (const auto& c : cases) {
    engine().words().systemLanguages = c.system;
    Start();
    EXPECT_EQ(Spoken(), c.tag);
    EXPECT_EQ(PlayCaption(), c.play);
  }
}

TEST_F(LanguageTest, TheCreditsButtonKeepsTheNextLanguageAndRebuildsTheMenuInIt) {
  engine().words().systemLanguages = {"fr-FR"};
  StartAt("CreditsButton");
  Tap("LanguageButton");
  Frames(2);
  // The store keeps the language's index plus one, which leaves 0 to mean that nothing was chosen.
  // From French the button moves on to Spanish.
  EXPECT_EQ(store().GetInt(korvane::progress_keys::kLanguage), LanguageByTag("es") + 1);
  EXPECT_EQ(Spoken(), "es");
  EXPECT_EQ(PlayCaption(), "Jugar");
  // A different system language is set before the rebuild, so Spanish can only come from the
  // store.
  engine().words().systemLanguages = {"de"};
  Rebuild();
  EXPECT_EQ(Spoken(), "es") << "the player's choice outranks the system's";
}

TEST_F(LanguageTest, TheLastLanguageTurnsBackToTheFirst) {
  // With the index stored plus one, kLanguageCount itself is the last valid value and stands for
  // the last language, Russian.
  Start({{std::string(korvane::progress_keys::kLanguage), korvane::kLanguageCount}});
  EXPECT_EQ(Spoken(), "ru");
  StartAt("CreditsButton",
          {{std::string(korvane::progress_keys::kLanguage), korvane::kLanguageCount}});
  Tap("LanguageButton");
  Frames(2);
  EXPECT_EQ(Spoken(), "en");
}

TEST_F(LanguageTest, AStoredValueNoLanguageHasFollowsTheSystem) {
  engine().words().systemLanguages = {"it"};
  // The values just outside the valid range of 1 to kLanguageCount, and one negative. The system
  // speaks Italian so that following it cannot be mistaken for the fallback to English.
  for (int stored : {0, -1, korvane::kLanguageCount + 1}) {
    Start({{std::string(korvane::progress_keys::kLanguage), stored}});
    EXPECT_EQ(Spoken(), "it") << stored;
  }
}

TEST_F(LanguageTest, TheRunnersLanguageOutranksEveryChoice) {
  engine().words().systemLanguages = {"de"};
  engine().words().forcedLanguage = LanguageByTag("pl");
  // System, store and runner each name a different language, so the one spoken shows which of them
  // won.
  Start({{std::string(korvane::progress_keys::kLanguage), LanguageByTag("tr") + 1}});
  EXPECT_EQ(Spoken(), "pl");
  EXPECT_EQ(PlayCaption(), "Graj");
}

}  // namespace
