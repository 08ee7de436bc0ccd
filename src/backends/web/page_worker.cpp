// The page's worker (worker.js, built apart from the game): the work of start-up that would
// hold up the page's thread for long, done beside it. It renders a sound definition into
// samples, and decodes an atlas page's PNG into RGBA. As in the game, exceptions are not
// caught here: the desktop's tests refuse faulty content before it ships.
#include <emscripten.h>

#include <cstdint>
#include <cstring>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "sound/definition.h"
#include "sound/synth.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#include <stb/stb_image.h>

// Asked with the sound's name, a newline and its definition's JSON text; answers with the
// samples as floats.
extern "C" EMSCRIPTEN_KEEPALIVE void korvane_render(char* data, int size) {
  const std::string text(data, static_cast<std::size_t>(size));
  const std::size_t nameEnd = text.find('\n');
  const std::string name = text.substr(0, nameEnd);
  std::vector<float> samples = korvane::sound::Render(korvane::sound::ParseDefinition(
      nlohmann::json::parse(text.substr(nameEnd + 1)), name, name + ".json"));
  emscripten_worker_respond(reinterpret_cast<char*>(samples.data()),
                            static_cast<int>(samples.size() * sizeof(float)));
}

// Asked with a PNG file's bytes; answers with its width and height as two 32-bit numbers, then
// its rows of RGBA from the top, or with nothing when it is not a PNG.
extern "C" EMSCRIPTEN_KEEPALIVE void korvane_decode_png(char* data, int size) {
  int w = 0, h = 0, channels = 0;
  stbi_uc* pixels =
      stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(data), size, &w, &h, &channels, 4);
  if (!pixels) {
    emscripten_worker_respond(nullptr, 0);
    return;
  }
  const std::size_t bytes = static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4;
  std::vector<char> answer(8 + bytes);
  const std::int32_t size2[2] = {w, h};
  std::memcpy(answer.data(), size2, 8);
  std::memcpy(answer.data() + 8, pixels, bytes);
  stbi_image_free(pixels);
  emscripten_worker_respond(answer.data(), static_cast<int>(answer.size()));
}
