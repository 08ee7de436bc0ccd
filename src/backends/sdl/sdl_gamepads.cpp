/*
 * Follows SDL's controller events and passes them to the game's input. Opened pads are kept by
 * instance id until they are removed or this object is destroyed, and stick motion counts only for
 * a pad held there. Button presses are queued as keys.
 */
#include "backends/sdl/sdl_gamepads.h"

#include <string>

#include "platform/key_focus.h"
#include "platform/log.h"

namespace korvane {

namespace {

float Axis(Sint16 value) {
  return static_cast<float>(value) / 32767.0f;
}

}  // namespace

SdlGamepads::~SdlGamepads() {
  for (auto& [id, pad] : open_) SDL_GameControllerClose(pad);
}

void SdlGamepads::OnEvent(const SDL_Event& e, Input& input) {
  switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED:
      if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which)) {
        // The added event carries a device index, but removal and motion events carry an instance
        // id, so the pad is stored under the latter.
        open_[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad))] = pad;
      } else {
        Log::Write(std::string("a gamepad could not be opened: ") + SDL_GetError());
      }
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      if (auto it = open_.find(e.cdevice.which); it != open_.end()) {
        SDL_GameControllerClose(it->second);
        open_.erase(it);
        input.SetStick({0, 0});  // a pad pulled out mid-push leaves no drift behind
      }
      break;
    case SDL_CONTROLLERBUTTONDOWN: {
      const char* name = SDL_GameControllerGetStringForButton(
          static_cast<SDL_GameControllerButton>(e.cbutton.button));
      const std::string_view key = KeyFocus::KeyOfPadButton(name ? name : "");
      if (!key.empty()) input.QueueKey(std::string(key));
      break;
    }
    case SDL_CONTROLLERAXISMOTION:
      if (auto it = open_.find(e.caxis.which); it != open_.end()) {
        // A motion event reports a single axis, so both are read from the pad to set the whole
        // stick.
        SDL_GameController* pad = it->second;
        // SDL's y grows downwards, the game's upwards.
        input.SetStick({Axis(SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTX)),
                        -Axis(SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTY))});
      }
      break;
    default:
      break;
  }
}

}  // namespace korvane
