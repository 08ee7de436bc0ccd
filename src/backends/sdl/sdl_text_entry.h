#pragma once
// Serves the engine's text entry on the desktop: SDL's text input while the entry is open (so
// typed characters, not game keys, come from the keyboard), Backspace as a typed '\b', Return as
// the key "return", Ctrl+V and the game's paste requests from SDL's clipboard (a paste replaces
// the field, as the Paste button does), and the game's copies to it, answered with what
// SDL_SetClipboardText returned.
#include <SDL.h>

namespace korvane {

class Engine;

class SdlTextEntry {
 public:
  // True when the event belongs to the open entry and is not to be seen as a game key.
  bool OnEvent(const SDL_Event& e, Engine& engine);
  void AfterFrames(Engine& engine);  // follows the entry's opening and closing, copies, pastes

 private:
  bool started_ = false;
};

}  // namespace korvane
