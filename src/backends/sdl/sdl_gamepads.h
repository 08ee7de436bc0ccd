#pragma once
// Gamepads through SDL's game controller API, opened as they are plugged in and closed as they
// are pulled out. Their buttons reach the game as the keys they stand for
// (KeyFocus::KeyOfPadButton: A presses, B backs out as Escape, the d-pad moves the focus); the
// left stick of the pad last moved is the input's stick.
#include <SDL.h>

#include <map>

#include "platform/input.h"

namespace korvane {

class SdlGamepads {
 public:
  SdlGamepads() = default;
  ~SdlGamepads();
  SdlGamepads(const SdlGamepads&) = delete;
  SdlGamepads& operator=(const SdlGamepads&) = delete;

  void OnEvent(const SDL_Event& e, Input& input);

 private:
  std::map<SDL_JoystickID, SDL_GameController*> open_;
};

}  // namespace korvane
