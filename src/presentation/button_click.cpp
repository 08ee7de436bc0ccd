/*
 * Plays a click through the shared Audio, or nothing if there is none, and gives buttons a binding
 * that names the method on a single scene object.
 */
#include "presentation/button_click.h"

#include "platform/assets.h"
#include "platform/class_builder.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/world.h"
#include "presentation/game_audio.h"

namespace korvane {

KORVANE_DEFINE_CLASS(ButtonClick) {
  KORVANE_METHOD(c, Click);
  KORVANE_FIELD(c, clip);
}

void ButtonClick::Click() {
  if (Audio::instance) Audio::instance->source->PlayOneShot(clip);
}

Button::Binding ClickBinding(Engine& engine) {
  GameObject* clicker = engine.world().Find("ButtonClick");
  if (!clicker) {
    clicker = engine.world().Create("ButtonClick");
    // Later calls find this object and reuse its clip.
    clicker->AddComponent<ButtonClick>()->clip = engine.assets().GetSound("button_click");
  }
  return {clicker, "Click", 0};
}

}  // namespace korvane
