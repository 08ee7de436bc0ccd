/*
 * Finds which notices have newly come into the scene by checking each known name against the flag
 * kept from the previous call, and joins the texts of the new ones into one string.
 */
#include "app/common/notice_words.h"

#include <vector>

#include "platform/game_object.h"
#include "platform/ui_elements.h"
#include "platform/world.h"

namespace korvane {

namespace {
// The notice's texts as they are shown, joined: "Progress erased. Restore".
std::string Words(const GameObject& notice) {
  std::vector<Text*> texts;
  notice.GetComponentsInChildren(texts);
  std::string words;
  for (const Text* t : texts) {
    if (t->text.empty()) continue;
    if (!words.empty()) words += ' ';
    words += t->text;
  }
  return words;
}
}  // namespace

std::string NoticeWords::Next(const World& world) {
  std::string told;
  for (size_t i = 0; i < kNotices.size(); ++i) {
    const GameObject* notice = world.Find(kNotices[i]);
    const bool shown = notice != nullptr;
    if (shown && !shown_[i]) {
      if (!told.empty()) told += ' ';
      told += Words(*notice);
    }
    // Cleared once the notice is no longer found, so its next showing is told again.
    shown_[i] = shown;
  }
  return told;
}

}  // namespace korvane
