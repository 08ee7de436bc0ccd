#pragma once
// Every button the scenes build answers a press with a short click on the effects channel, so
// the sound switch mutes it with the other effects. The buttons bind first to the scene's one
// "ButtonClick" object and then to their own action.
#include "platform/audio.h"
#include "platform/behaviour.h"
#include "platform/ui_events.h"

namespace korvane {

class Engine;

class ButtonClick : public Behaviour {
  KORVANE_CLASS(ButtonClick)
 public:
  const SoundClip* clip = nullptr;
  void Click();
};

// The binding that makes a button click, to the scene's ButtonClick (made on first use).
Button::Binding ClickBinding(Engine& engine);

}  // namespace korvane
