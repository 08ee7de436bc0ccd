#include "backends/sdl/sdl_window.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>
#include <string_view>

#include "platform/host/draw_list.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace korvane {

namespace {
std::runtime_error SdlError(const std::string& what) {
  return std::runtime_error(what + ": " + SDL_GetError());
}

SDL_Color Colour(Color32 c) {
  return {c.r, c.g, c.b, c.a};
}

// What is uploaded ahead after each frame: 512 rows of a 2048 px page, under a millisecond on
// llvmpipe once the texture exists (making a 2048 px texture costs 15-20 ms by itself).
constexpr int kAheadBytesPerFrame = 4 << 20;
}  // namespace

SdlWindow::SdlWindow(const SdlWindowDef& def, RawAtlas atlas)
    : width_(def.screenWidth),
      height_(def.screenHeight),
      atlas_(std::move(atlas)),
      pages_(atlas_.pages.size()) {
  // Filtered sampling: the atlas repeats every picture's edge so neighbours never bleed in.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  const Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                       (def.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  window_ = SDL_CreateWindow(def.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             width_, height_, flags);
  if (!window_) throw SdlError("cannot open a window");
  SetIcon(def.icon);
  renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_PRESENTVSYNC);
  if (!renderer_) {
    SDL_DestroyWindow(window_);
    throw SdlError("cannot draw in the window");
  }
  SDL_RenderSetLogicalSize(renderer_, width_, height_);
  SDL_RendererInfo info;
  software_ =
      SDL_GetRendererInfo(renderer_, &info) == 0 && std::string_view(info.name) == "software";
  gl565_.emplace(renderer_);
}

SdlWindow::~SdlWindow() {
  for (Page& page : pages_)
    if (page.texture) SDL_DestroyTexture(page.texture);
  SDL_DestroyRenderer(renderer_);
  SDL_DestroyWindow(window_);
}

bool SdlWindow::Wanted(int page) const {
  const std::string& scene = atlas_.use[static_cast<size_t>(page)].scene;
  return scene.empty() || (scene_ && scene == *scene_);
}

bool SdlWindow::HoldsPage(int page) const {
  const Page& p = pages_[static_cast<size_t>(page)];
  return p.texture && p.rowsUploaded == atlas_.pages[static_cast<size_t>(page)].height();
}

void SdlWindow::ShowScene(std::string_view scene) {
  if (scene_ && *scene_ == scene) return;
  scene_ = std::string(scene);
  settled_ = false;
  ahead_.clear();
  for (int page = 0; page < static_cast<int>(pages_.size()); ++page) {
    if (!Wanted(page))
      Drop(page);
    else if (!atlas_.use[static_cast<size_t>(page)].whenDrawn && !HoldsPage(page))
      ahead_.push_back(page);
  }
}

void SdlWindow::Upload(int page, int rows) {
  Page& p = pages_[static_cast<size_t>(page)];
  const RawPage& raw = atlas_.pages[static_cast<size_t>(page)];
  // Other renderers widen a 16-bit page to their 32-bit format as it is uploaded.
  const bool native565 = raw.rgb565() && gl565_->available();
  if (!p.texture) {
    const Uint32 format =
        raw.rgb565() && !native565 ? SDL_PIXELFORMAT_RGB565 : SDL_PIXELFORMAT_ABGR8888;
    p.texture =
        SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_STATIC, raw.width(), raw.height());
    if (!p.texture) throw SdlError("cannot make a texture of atlas page " + std::to_string(page));
    if (native565) gl565_->MakeStorage(p.texture, raw.width(), raw.height());
    p.rowsUploaded = 0;
  }
  const int count = std::min(rows, raw.height() - p.rowsUploaded);
  const SDL_Rect slice{0, p.rowsUploaded, raw.width(), count};
  if (native565)
    gl565_->UploadRows(p.texture, p.rowsUploaded, raw.width(), count, raw.Row(p.rowsUploaded));
  else if (SDL_UpdateTexture(p.texture, &slice, raw.Row(p.rowsUploaded), raw.RowBytes()) != 0)
    throw SdlError("cannot upload atlas page " + std::to_string(page));
  p.rowsUploaded += count;
  // The texture has these rows now; the mapping would only hold a second copy of them.
  raw.ReleaseRowsBefore(p.rowsUploaded);
}

void SdlWindow::Drop(int page) {
  Page& p = pages_[static_cast<size_t>(page)];
  if (p.texture) SDL_DestroyTexture(p.texture);
  p = {};
}

void SdlWindow::SetIcon(const RgbaImage& icon) {
  if (icon.pixels.empty()) return;
  // SDL copies the pixels: the surface only borrows the image's.
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(icon.pixels.data()), icon.width,
                                         icon.height, 32, icon.width * 4, SDL_PIXELFORMAT_RGBA32);
  if (!surface) return;  // a window without its icon plays the same
  SDL_SetWindowIcon(window_, surface);
  SDL_FreeSurface(surface);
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
  // A quad wholly off the screen (a panel waiting to slide in) must not make its page a texture.
  const QuadBounds b(q);
  if (b.right < 0 || b.left > static_cast<float>(width_) || b.top < 0 ||
      b.bottom > static_cast<float>(height_))
    return;
  SDL_Texture* texture = nullptr;
  Vec2 size{1, 1};  // the page's, in the index's pixels, which the texels count in
  float scale = 1;
  if (q.page >= 0) {
    if (q.page >= static_cast<int>(pages_.size())) return;
    const RawPage& raw = atlas_.pages[static_cast<size_t>(q.page)];
    if (!HoldsPage(q.page)) Upload(q.page, raw.height());
    texture = pages_[static_cast<size_t>(q.page)].texture;
    scale = atlas_.use[static_cast<size_t>(q.page)].scale;
    size = {static_cast<float>(raw.width()) / scale, static_cast<float>(raw.height()) / scale};
  }
  // An opaque quad replaces what is under it, which spares reading the screen to blend.
  const SDL_BlendMode blend = q.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
  if (texture)
    SDL_SetTextureBlendMode(texture, blend);
  else
    SDL_SetRenderDrawBlendMode(renderer_, blend);
  if (software_ && texture && CopyUpright(q, texture, scale)) return;
  SDL_Vertex v[4];
  for (int i = 0; i < 4; ++i) {
    v[i].position = {q.corner[i].x, static_cast<float>(height_) - q.corner[i].y};
    v[i].color = Colour(q.color);
    v[i].tex_coord = {q.texel[i].x / size.x, q.texel[i].y / size.y};
  }
  static const int kTriangles[6] = {0, 1, 2, 0, 2, 3};
  SDL_RenderGeometry(renderer_, texture, v, 4, kTriangles, 6);
}

// An unturned textured quad as a plain copy of a rectangle: SDL's software renderer crashes in
// some frames drawing such quads as geometry (the menu's loading screen, after the menu's
// pages), while its copy is the path it is built for.
bool SdlWindow::CopyUpright(const Quad& q, SDL_Texture* texture, float scale) {
  const auto& c = q.corner;
  std::array<Vec2, 4> t = q.texel;
  for (Vec2& texel : t) texel = {texel.x * scale, texel.y * scale};
  if (c[0].y != c[1].y || c[2].y != c[3].y || c[0].x != c[3].x || c[1].x != c[2].x) return false;
  if (t[0].y != t[1].y || t[2].y != t[3].y || t[0].x != t[3].x || t[1].x != t[2].x) return false;
  const SDL_Rect src{
      static_cast<int>(std::min(t[0].x, t[1].x)), static_cast<int>(std::min(t[0].y, t[3].y)),
      static_cast<int>(std::fabs(t[1].x - t[0].x)), static_cast<int>(std::fabs(t[3].y - t[0].y))};
  if (static_cast<float>(src.x) != std::min(t[0].x, t[1].x) ||
      static_cast<float>(src.w) != std::fabs(t[1].x - t[0].x) ||
      static_cast<float>(src.y) != std::min(t[0].y, t[3].y) ||
      static_cast<float>(src.h) != std::fabs(t[3].y - t[0].y))
    return false;  // texels between pixels: geometry samples them as drawn
  const float left = std::min(c[0].x, c[1].x),
              top = static_cast<float>(height_) - std::max(c[0].y, c[3].y);
  const SDL_FRect dst{left, top, std::fabs(c[1].x - c[0].x), std::fabs(c[3].y - c[0].y)};
  int flip = SDL_FLIP_NONE;
  if ((t[1].x - t[0].x) * (c[1].x - c[0].x) < 0) flip |= SDL_FLIP_HORIZONTAL;
  if ((t[3].y - t[0].y) * (c[3].y - c[0].y) > 0) flip |= SDL_FLIP_VERTICAL;
  SDL_SetTextureColorMod(texture, q.color.r, q.color.g, q.color.b);
  SDL_SetTextureAlphaMod(texture, q.color.a);
  SDL_RenderCopyExF(renderer_, texture, &src, &dst, 0, nullptr,
                    static_cast<SDL_RendererFlip>(flip));
  SDL_SetTextureColorMod(texture, 255, 255, 255);
  SDL_SetTextureAlphaMod(texture, 255);
  return true;
}

void SdlWindow::Draw(const DrawList& list, RgbaImage* capture) {
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  quads_.clear();
  for (const DrawItem& item : list.items())
    AppendQuads(item, atlas_.fonts, atlas_.fontPage(), quads_);
  for (const Quad& q : quads_) DrawQuad(q);
  if (capture) {
    // Without the logical size the viewport is the whole window, so the read has a known size.
    SDL_RenderSetLogicalSize(renderer_, 0, 0);
    SDL_GetRendererOutputSize(renderer_, &capture->width, &capture->height);
    capture->pixels.assign(static_cast<size_t>(capture->width) * capture->height * 4, 0);
    SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ABGR8888, capture->pixels.data(),
                         capture->width * 4);
    SDL_RenderSetLogicalSize(renderer_, width_, height_);
  }
  SDL_RenderPresent(renderer_);
  std::erase_if(ahead_, [&](int page) { return HoldsPage(page); });
  if (ahead_.empty() && !settled_) {
    settled_ = true;
#ifdef __GLIBC__
    // The scene is built and its pages made: what its building freed (content read, pages'
    // staging) goes back to the system rather than waiting in the heap for a later scene.
    malloc_trim(0);
#endif
  }
  if (!ahead_.empty()) {
    const RawPage& raw = atlas_.pages[static_cast<size_t>(ahead_.front())];
    Upload(ahead_.front(), std::max(1, kAheadBytesPerFrame / raw.RowBytes()));
  }
}

}  // namespace korvane
