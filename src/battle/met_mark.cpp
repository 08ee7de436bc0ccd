#include "battle/met_mark.h"

#include "platform/class_builder.h"
#include "platform/engine.h"
#include "platform/settings_store.h"

namespace korvane {

KORVANE_DEFINE_CLASS(MetMark) {
  // Its key is copied with the template by the copy constructor; no field is named by content.
}

void MetMark::OnActivate() {
  SettingsStore& store = Engine::Get().store();
  if (store.GetInt(key) != 1) store.SetInt(key, 1);
}

}  // namespace korvane
