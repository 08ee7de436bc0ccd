#include "backends/sdl/gl_rgb565.h"

#include <SDL_opengl.h>

#include <stdexcept>
#include <string>
#include <string_view>

namespace korvane {

GlRgb565::GlRgb565(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer, &info) != 0 || std::string_view(info.name) != "opengl") return;
  const auto get = [](const char* name) { return SDL_GL_GetProcAddress(name); };
  texSubImage_ = reinterpret_cast<TexSubImage>(get("glTexSubImage2D"));
  pixelStore_ = reinterpret_cast<PixelStore>(get("glPixelStorei"));
  getError_ = reinterpret_cast<GetError>(get("glGetError"));
  if (texSubImage_ && pixelStore_ && getError_)
    texImage_ = reinterpret_cast<TexImage>(get("glTexImage2D"));
}

void GlRgb565::Bind(SDL_Texture* texture) const {
  if (SDL_GL_BindTexture(texture, nullptr, nullptr) != 0)
    throw std::runtime_error(std::string("cannot bind a 16-bit page: ") + SDL_GetError());
  while (getError_() != GL_NO_ERROR) {  // earlier errors are not this texture's
  }
}

void GlRgb565::Check(const char* what) const {
  const unsigned error = getError_();
  if (error != GL_NO_ERROR)
    throw std::runtime_error(std::string("cannot ") + what + " a 16-bit page (OpenGL error " +
                             std::to_string(error) + ")");
}

void GlRgb565::MakeStorage(SDL_Texture* texture, int width, int height) const {
  Bind(texture);
  // The storage SDL made (32 bits a pixel) is replaced and freed; the texture keeps SDL's
  // filtering and wrapping.
  texImage_(GL_TEXTURE_2D, 0, GL_RGB565, width, height, 0, GL_RGB, GL_UNSIGNED_SHORT_5_6_5,
            nullptr);
  // GL_RGB565 came with OpenGL 4.1; an older driver gets the plain format and picks its own.
  if (getError_() != GL_NO_ERROR)
    texImage_(GL_TEXTURE_2D, 0, GL_RGB, width, height, 0, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, nullptr);
  SDL_GL_UnbindTexture(texture);
  Check("make");
}

void GlRgb565::UploadRows(SDL_Texture* texture, int y, int width, int count,
                          const std::uint8_t* rows) const {
  Bind(texture);
  // SDL's own uploads leave their row length and alignment behind.
  pixelStore_(GL_UNPACK_ROW_LENGTH, width);
  pixelStore_(GL_UNPACK_ALIGNMENT, 2);
  texSubImage_(GL_TEXTURE_2D, 0, 0, y, width, count, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, rows);
  SDL_GL_UnbindTexture(texture);
  Check("upload");
}

}  // namespace korvane
