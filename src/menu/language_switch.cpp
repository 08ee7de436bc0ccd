/*
 * Steps to the language after the current one, stores it, then reloads the menu scene so its texts
 * are built in that language.
 */
#include "menu/language_switch.h"

#include "menu/progress_keys.h"
#include "platform/class_builder.h"
#include "platform/engine.h"
#include "platform/scene_manager.h"
#include "platform/settings_store.h"
#include "platform/words.h"

namespace korvane {

KORVANE_DEFINE_CLASS(LanguageSwitch) {
  KORVANE_METHOD(c, Next);
}

void LanguageSwitch::Next() {
  Engine& engine = Engine::Get();
  // The remainder wraps the last language round to index 0.
  progress_keys::StoreLanguage(engine.store(), (engine.words().language() + 1) % kLanguageCount);
  engine.scenes().Load("Menu");
}

}  // namespace korvane
