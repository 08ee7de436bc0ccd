/*
 * Keeps the battle speed at 1 or 2 and hands it to the engine and the label together through Show.
 * The start step reads the stored choice, and Toggle stores the new one before showing it.
 */
#include "battle/speed_switch.h"

#include "menu/progress_keys.h"
#include "platform/class_builder.h"
#include "platform/engine.h"
#include "platform/settings_store.h"
#include "platform/ui_elements.h"
#include "platform/words.h"

namespace korvane {

KORVANE_DEFINE_CLASS(SpeedSwitch) {
  KORVANE_METHOD(c, Toggle);
  KORVANE_METHOD(c, ApplySettings);
  KORVANE_FIELD(c, label);
  KORVANE_FIELD(c, speed);
}

void SpeedSwitch::OnStart() {
  ApplySettings();
}

void SpeedSwitch::ApplySettings() {
  // Any stored value other than 2, such as 0 or 3, gives speed 1.
  speed = Engine::Get().store().GetInt(progress_keys::kGameSpeed) == 2 ? 2 : 1;
  Show();
}

void SpeedSwitch::Toggle() {
  speed = speed == 2 ? 1 : 2;
  Engine::Get().store().SetInt(progress_keys::kGameSpeed, speed);
  Show();
}

void SpeedSwitch::Show() {
  Engine::Get().SetFramesPerDisplay(speed);
  if (label) label->text = Engine::Get().words().Fill("hud.speed", {{"speed", speed}});
}

}  // namespace korvane
