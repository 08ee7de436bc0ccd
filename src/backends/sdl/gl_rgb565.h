#pragma once
// A page of opaque pictures kept at 16 bits a pixel behind SDL's OpenGL renderer. SDL's
// renderers take 32-bit textures (an RGB565 texture is widened to 32 bits as it is uploaded), but
// under OpenGL a texture's storage can be given another format: llvmpipe keeps and samples
// B5G6R5 as it stands, half the memory of RGBA (docs/performance.md).
#include <SDL.h>

#include <cstdint>

namespace korvane {

class GlRgb565 {
 public:
  // The current renderer's OpenGL functions, when it is SDL's "opengl" one; otherwise none.
  explicit GlRgb565(SDL_Renderer* renderer);
  bool available() const { return texImage_ != nullptr; }

  // Gives `texture` (made by SDL at the page's size) 5-6-5 storage of width x height.
  // Throws std::runtime_error when OpenGL refuses it.
  void MakeStorage(SDL_Texture* texture, int width, int height) const;
  // Uploads `count` rows from row `y`, each `width` 16-bit little-endian colours.
  void UploadRows(SDL_Texture* texture, int y, int width, int count,
                  const std::uint8_t* rows) const;

 private:
  using TexImage = void (*)(unsigned, int, int, int, int, int, unsigned, unsigned, const void*);
  using TexSubImage = void (*)(unsigned, int, int, int, int, int, unsigned, unsigned, const void*);
  using PixelStore = void (*)(unsigned, int);
  using GetError = unsigned (*)();
  void Bind(SDL_Texture* texture) const;  // throws std::runtime_error
  void Check(const char* what) const;     // throws std::runtime_error on an OpenGL error

  TexImage texImage_ = nullptr;
  TexSubImage texSubImage_ = nullptr;
  PixelStore pixelStore_ = nullptr;
  GetError getError_ = nullptr;
};

}  // namespace korvane
