/*
 * Settles the language by a fixed order of sources and loads its table. A negative number means a
 * source has no answer, so 0 counts as a real choice.
 */
#include "scenes/language_choice.h"

#include "menu/progress_keys.h"
#include "platform/settings_store.h"
#include "platform/words.h"

namespace korvane {

int ChosenLanguage(Engine& engine) {
  const Words& words = engine.words();
  if (words.forcedLanguage >= 0) return words.forcedLanguage;
  const int stored = progress_keys::StoredLanguage(engine.store());
  if (stored >= 0) return stored;
  const int system = MatchLanguage(words.systemLanguages);
  return system >= 0 ? system : kEnglish;
}

void UseChosenLanguage(Engine& engine, const Assets& tables) {
  engine.words().Use(tables, ChosenLanguage(engine));
}

}  // namespace korvane
