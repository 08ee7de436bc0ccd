#include "backends/sdl/sdl_text_entry.h"

#include <string>

#include "platform/engine.h"
#include "platform/text_entry.h"

namespace korvane {
namespace {
void PasteClipboard(TextEntry& entry) {
  if (!SDL_HasClipboardText()) return;
  char* text = SDL_GetClipboardText();
  entry.QueuePasted(text);
  SDL_free(text);
}
}  // namespace

bool SdlTextEntry::OnEvent(const SDL_Event& e, Engine& engine) {
  TextEntry& entry = engine.textEntry();
  if (!entry.open()) return false;
  if (e.type == SDL_TEXTINPUT) {
    entry.QueueTyped(e.text.text);
    return true;
  }
  if (e.type != SDL_KEYDOWN) return false;
  const SDL_Keycode key = e.key.keysym.sym;
  if (key == SDLK_v && (e.key.keysym.mod & KMOD_CTRL) != 0) {
    PasteClipboard(entry);
  } else if (key == SDLK_BACKSPACE) {
    entry.QueueTyped("\b");
  } else if (key == SDLK_RETURN || key == SDLK_KP_ENTER) {
    engine.input().QueueKey("return");
  } else {
    // Letters and the space type into the entry (as text input), so the space presses no
    // focused button; the rest, Escape, the arrows, Tab and F-keys, stay the game's.
    return (key >= SDLK_a && key <= SDLK_z) || key == SDLK_SPACE;
  }
  return true;
}

void SdlTextEntry::AfterFrames(Engine& engine) {
  TextEntry& entry = engine.textEntry();
  if (entry.open() != started_) {
    started_ = entry.open();
    started_ ? SDL_StartTextInput() : SDL_StopTextInput();
  }
  entry.TakeOpening();
  if (const auto copy = entry.TakeCopy())
    entry.AnswerCopy(SDL_SetClipboardText(copy->c_str()) == 0);
  if (entry.TakePaste()) PasteClipboard(entry);
}

}  // namespace korvane
