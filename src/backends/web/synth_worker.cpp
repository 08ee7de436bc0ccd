// The page's sound worker (synth.js, built apart from the game): renders a sound definition
// into samples off the page's thread, so making the music never holds up a frame. It is asked
// with the sound's name, a newline and its definition's JSON text, and answers with the samples
// as floats. As in the game, exceptions are not caught here: the desktop's tests refuse a faulty
// definition before it ships.
#include <emscripten.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "sound/definition.h"
#include "sound/synth.h"

extern "C" EMSCRIPTEN_KEEPALIVE void korvane_render(char* data, int size) {
  const std::string text(data, static_cast<std::size_t>(size));
  const std::size_t nameEnd = text.find('\n');
  const std::string name = text.substr(0, nameEnd);
  std::vector<float> samples = korvane::sound::Render(korvane::sound::ParseDefinition(
      nlohmann::json::parse(text.substr(nameEnd + 1)), name, name + ".json"));
  emscripten_worker_respond(reinterpret_cast<char*>(samples.data()),
                            static_cast<int>(samples.size() * sizeof(float)));
}
