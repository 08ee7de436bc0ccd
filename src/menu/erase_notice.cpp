/*
 * Tells the player that progress was erased and lets them take it back. Show starts a timed Hide,
 * and Restore either loads the menu afresh or puts the reason for failing in the message's place.
 */
#include "menu/erase_notice.h"

#include <string>

#include "menu/erased_progress.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/scene_manager.h"
#include "platform/ui_elements.h"

namespace korvane {

KORVANE_DEFINE_CLASS(EraseNotice) {
  c.Method("Show", &EraseNotice::Show);
  c.Method("Hide", &EraseNotice::Hide);
  c.Method("Restore", &EraseNotice::Restore);
  c.Field("message", &EraseNotice::message);
  c.Field("restoreButton", &EraseNotice::restoreButton);
}

namespace {
constexpr const char* kErased = "Progress erased.";
}  // namespace

void EraseNotice::Show() {
  message->text = kErased;
  // A failed Restore switches the button off, so each showing switches it on again.
  restoreButton->SetActive(true);
  gameObject()->SetActive(true);
  // A second erase within the eight seconds would otherwise inherit the first one's shorter
  // remaining time.
  CancelInvoke("Hide");
  Invoke("Hide", kShownSeconds);
}

void EraseNotice::Hide() {
  // When the close button gets here first, the pending call must not cut a later showing short.
  CancelInvoke("Hide");
  gameObject()->SetActive(false);
}

// The menu's texts still show the erased values, so it is built again from the restored store.
void EraseNotice::Restore() {
  Engine& engine = Engine::Get();
  if (std::string fault = RestoreErasedProgress(engine.store(), engine.erasedProgress());
      !fault.empty()) {
    message->text = "Not restored: " + fault + ".";
    restoreButton->SetActive(false);
    return;
  }
  engine.scenes().Load("Menu");
}

}  // namespace korvane
