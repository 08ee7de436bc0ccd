#pragma once
// The credits panel's language button: it names the language the menu speaks, and a press
// keeps the next one of kLanguages as the player's choice (the store's "language") and builds
// the menu again in it. Until a player presses it, the game follows the system's language.
#include "platform/behaviour.h"

namespace korvane {

class LanguageSwitch : public Behaviour {
  KORVANE_CLASS(LanguageSwitch)
 public:
  void Next();
};

}  // namespace korvane
