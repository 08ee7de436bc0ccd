/*
 * Compares the store's save problem with the first child's active state on each frame, and
 * switches that child only when the two differ.
 */
#include "menu/save_notice.h"

#include "platform/class_builder.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/settings_store.h"

namespace korvane {

KORVANE_DEFINE_CLASS(SaveNotice) {}

void SaveNotice::OnFrame() {
  GameObject* plate = gameObject()->children()[0];
  const bool failing = !Engine::Get().store().saveProblem().empty();
  if (plate->activeSelf() != failing) plate->SetActive(failing);
}

}  // namespace korvane
