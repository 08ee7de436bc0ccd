#pragma once
// The game's window: an SDL renderer that draws the draw list with the atlas pages as
// textures. The virtual screen keeps its size and aspect whatever the window's size, scaled
// and letterboxed by SDL's logical size; the window is resizable and high-DPI aware.
//
// Textures are made of only the pages the scene on screen needs, so that the first frame waits
// for no more than it draws: a page becomes a texture when first drawn, and after each frame a
// slice of the scene's other pages is uploaded ahead of need, a few rows at a time so that no
// frame stalls. Showing another scene drops the pages that are only the old scene's.
#include <SDL.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "backends/quads/atlas_art.h"
#include "backends/quads/draw_quads.h"
#include "backends/sdl/gl_rgb565.h"
#include "platform/math.h"

namespace korvane {

class DrawList;

struct SdlWindowDef {
  std::string title = "Korvane";
  int screenWidth = 1280;  // the virtual screen, pixels
  int screenHeight = 720;
  bool fullscreen = false;
  RgbaImage icon;  // the window's icon; none when empty
};

class SdlWindow {
 public:
  // SDL's video must be initialised. Throws std::runtime_error when no window can be made.
  SdlWindow(const SdlWindowDef& def, RawAtlas atlas);
  ~SdlWindow();
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  // The scene whose pages are kept and made ahead (PageUse::scene); the same scene again does
  // nothing.
  void ShowScene(std::string_view scene);
  // Draws the list and shows it at the next vertical blank; with `capture`, also reads back
  // the window's pixels, letterbox included. Then uploads a slice of the pages made ahead.
  // Throws std::runtime_error when a page cannot become a texture.
  void Draw(const DrawList& list, RgbaImage* capture = nullptr);
  bool HoldsPage(int page) const;  // the page is a whole texture now
  void ToggleFullscreen();

  // Virtual screen pixels (origin bottom left) from an SDL mouse position, which SDL has
  // already brought to the renderer's logical size.
  Vec2 FromLogical(float x, float y) const { return {x, static_cast<float>(height_) - y}; }
  // A finger's position, which SDL gives as fractions of the virtual screen (top left origin).
  Vec2 FromNormalized(float x, float y) const {
    return FromLogical(x * static_cast<float>(width_), y * static_cast<float>(height_));
  }
  Vec2 ToWindow(Vec2 screen) const;  // window points (origin top left) of a screen point

 private:
  struct Page {
    SDL_Texture* texture = nullptr;
    int rowsUploaded = 0;
  };
  void SetIcon(const RgbaImage& icon);
  void DrawQuad(const Quad& q);
  // True when drawn as a copy; `scale` is the page's pixels per texel.
  bool CopyUpright(const Quad& q, SDL_Texture* texture, float scale);
  void Upload(int page, int rows);  // makes the texture and uploads up to `rows` more rows
  void Drop(int page);
  bool Wanted(int page) const;  // kept while the current scene is shown

  int width_, height_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  RawAtlas atlas_;
  std::vector<Page> pages_;  // one per atlas page, the glyph page last
  std::optional<std::string> scene_;
  std::vector<int> ahead_;  // the scene's pages to make ahead, in page order
  bool settled_ = false;    // the scene's pages are all made and the freed heap given back
  // SDL's software renderer, which SDL picks itself where there is no OpenGL (CopyUpright).
  bool software_ = false;
  std::optional<GlRgb565> gl565_;  // under SDL's OpenGL renderer, 16-bit pages stay 16-bit
  std::vector<Quad> quads_;
};

}  // namespace korvane
