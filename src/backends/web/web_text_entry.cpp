#include "backends/web/web_text_entry.h"

#include <emscripten.h>

#include <cstdlib>
#include <string>

#include "platform/engine.h"
#include "platform/text_entry.h"

extern "C" {
char* korvane_prompt(const char* prompt);  // the answer (freed here), or null when turned away
void korvane_clipboard_write(const char* text);  // answers later through korvane_copied
void korvane_clipboard_read();                   // answers later through korvane_pasted
}

namespace korvane {

void ServeTextEntry(Engine& engine) {
  TextEntry& entry = engine.textEntry();
  if (const auto copy = entry.TakeCopy()) korvane_clipboard_write(copy->c_str());
  if (entry.TakePaste()) korvane_clipboard_read();
  if (!entry.TakeOpening()) return;
  char* answer = korvane_prompt(entry.prompt().c_str());
  if (!answer) return;
  entry.QueueTyped(answer);
  std::free(answer);
  engine.input().QueueKey("return");
}

}  // namespace korvane

// The clipboard's text, when a paste asked for it could be read.
extern "C" EMSCRIPTEN_KEEPALIVE void korvane_pasted(const char* text) {
  if (korvane::Engine::Exists()) korvane::Engine::Get().textEntry().QueuePasted(text);
}

// How the clipboard's promise for a copy settled: 1 taken, 0 refused.
extern "C" EMSCRIPTEN_KEEPALIVE void korvane_copied(int copied) {
  if (korvane::Engine::Exists()) korvane::Engine::Get().textEntry().AnswerCopy(copied != 0);
}
