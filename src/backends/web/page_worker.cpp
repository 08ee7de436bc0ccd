// The page's worker (worker.js, built apart from the game): the work of start-up that would
// hold up the page's thread for long, done beside it. It renders a sound definition into
// samples, and decodes an atlas page's PNG into RGBA. As in the game, exceptions are not
// caught here: the desktop's tests refuse faulty content before it ships.
#include <emscripten.h>

#include <algorithm>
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

// Asked with a PNG file's bytes; answers in bands of rows, so the page takes each in a short
// task: each answer is the width, the height and the first row as three 32-bit numbers, then
// those rows of RGBA from the top. A file that is not a PNG gets one empty answer.
extern "C" EMSCRIPTEN_KEEPALIVE void korvane_decode_png(char* data, int size) {
  int w = 0, h = 0, channels = 0;
  stbi_uc* pixels =
      stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(data), size, &w, &h, &channels, 4);
  if (!pixels) {
    emscripten_worker_respond(nullptr, 0);
    return;
  }
  constexpr int kRows = 256;
  const std::size_t row = static_cast<std::size_t>(w) * 4;
  std::vector<char> answer;
  for (int y = 0; y < h; y += kRows) {
    const int rows = std::min(kRows, h - y);
    answer.resize(12 + row * static_cast<std::size_t>(rows));
    const std::int32_t head[3] = {w, h, y};
    std::memcpy(answer.data(), head, 12);
    std::memcpy(answer.data() + 12, pixels + row * static_cast<std::size_t>(y), answer.size() - 12);
    if (y + rows < h)
      emscripten_worker_respond_provisionally(answer.data(), static_cast<int>(answer.size()));
    else
      emscripten_worker_respond(answer.data(), static_cast<int>(answer.size()));
  }
  stbi_image_free(pixels);
}
