#pragma once
// The battle HUD's 1x/2x switch. At 2x the window runs two fixed logic frames per frame it
// shows, so the battle plays twice as fast while every rule, game time and timed call stays
// as it is; the headless runner, which counts logic frames, is not affected. The choice is
// kept in the store under its own key and holds for every battle until switched back.
#include <string>

#include "platform/behaviour.h"

namespace korvane {

class Text;

class SpeedSwitch : public Behaviour {
  KORVANE_CLASS(SpeedSwitch)
 public:
  Text* label = nullptr;  // shows "1x" or "2x"
  int speed = 1;

  void OnStart() override;
  void Toggle();
  void ApplySettings();  // the stored speed, as the settings panel left it

 private:
  void Show();
};

}  // namespace korvane
