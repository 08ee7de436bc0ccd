#include "backends/sdl/sdl_window.h"

#include <stdexcept>

#include "platform/draw_list.h"

namespace korvane {

namespace {
std::runtime_error SdlError(const std::string& what) { return std::runtime_error(what + ": " + SDL_GetError()); }

SDL_Color Colour(Color32 c) { return {c.r, c.g, c.b, c.a}; }
}  // namespace

SdlWindow::SdlWindow(const SdlWindowDef& def, const AtlasArt& art)
    : width_(def.screenWidth), height_(def.screenHeight), fonts_(art.fonts) {
  // Filtered sampling: the atlas repeats every picture's edge so neighbours never bleed in.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  const Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | (def.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  window_ = SDL_CreateWindow(def.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width_, height_, flags);
  if (!window_) throw SdlError("cannot open a window");
  renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_PRESENTVSYNC);
  if (!renderer_) {
    SDL_DestroyWindow(window_);
    throw SdlError("cannot draw in the window");
  }
  SDL_RenderSetLogicalSize(renderer_, width_, height_);
  for (const RgbaImage& page : art.pages) {
    SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, page.width, page.height);
    if (!t || SDL_UpdateTexture(t, nullptr, page.pixels.data(), page.width * 4) != 0) {
      const std::runtime_error e = SdlError("cannot upload an atlas page");
      for (SDL_Texture* made : textures_) SDL_DestroyTexture(made);
      if (t) SDL_DestroyTexture(t);
      SDL_DestroyRenderer(renderer_);
      SDL_DestroyWindow(window_);
      throw e;
    }
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    textures_.push_back(t);
    textureSizes_.push_back({static_cast<float>(page.width), static_cast<float>(page.height)});
  }
}

SdlWindow::~SdlWindow() {
  for (SDL_Texture* t : textures_) SDL_DestroyTexture(t);
  SDL_DestroyRenderer(renderer_);
  SDL_DestroyWindow(window_);
}

void SdlWindow::ToggleFullscreen() {
  const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

Vec2 SdlWindow::ToWindow(Vec2 screen) const {
  int x = 0, y = 0;
  SDL_RenderLogicalToWindow(renderer_, screen.x, static_cast<float>(height_) - screen.y, &x, &y);
  return {static_cast<float>(x), static_cast<float>(y)};
}

void SdlWindow::DrawQuad(const Quad& q) {
  SDL_Texture* texture = nullptr;
  Vec2 size{1, 1};
  if (q.page >= 0) {
    if (q.page >= static_cast<int>(textures_.size())) return;
    texture = textures_[q.page];
    size = textureSizes_[q.page];
  }
  SDL_Vertex v[4];
  for (int i = 0; i < 4; ++i) {
    v[i].position = {q.corner[i].x, static_cast<float>(height_) - q.corner[i].y};
    v[i].color = Colour(q.color);
    v[i].tex_coord = {q.texel[i].x / size.x, q.texel[i].y / size.y};
  }
  static const int kTriangles[6] = {0, 1, 2, 0, 2, 3};
  SDL_RenderGeometry(renderer_, texture, v, 4, kTriangles, 6);
}

void SdlWindow::Draw(const DrawList& list, RgbaImage* capture) {
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  quads_.clear();
  const int fontPage = static_cast<int>(textures_.size()) - 1;
  for (const DrawItem& item : list.items()) AppendQuads(item, fonts_, fontPage, quads_);
  for (const Quad& q : quads_) DrawQuad(q);
  if (capture) {
    // Without the logical size the viewport is the whole window, so the read has a known size.
    SDL_RenderSetLogicalSize(renderer_, 0, 0);
    SDL_GetRendererOutputSize(renderer_, &capture->width, &capture->height);
    capture->pixels.assign(static_cast<size_t>(capture->width) * capture->height * 4, 0);
    SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ABGR8888, capture->pixels.data(), capture->width * 4);
    SDL_RenderSetLogicalSize(renderer_, width_, height_);
  }
  SDL_RenderPresent(renderer_);
}

}  // namespace korvane
