#include "menu/save_notice.h"

#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/settings_store.h"

namespace korvane {

KORVANE_DEFINE_CLASS(SaveNotice) {
  c.Field("plate", &SaveNotice::plate);
}

void SaveNotice::OnCreate() {
  Show();
}

void SaveNotice::OnFrame() {
  Show();
}

void SaveNotice::Show() {
  const bool failing = !Engine::Get().store().saveProblem().empty();
  if (plate->activeSelf() != failing) plate->SetActive(failing);
}

}  // namespace korvane
