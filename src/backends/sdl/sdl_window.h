#pragma once
// The game's window: an SDL renderer that draws the draw list with the atlas pages as
// textures. The virtual screen keeps its size and aspect whatever the window's size, scaled
// and letterboxed by SDL's logical size; the window is resizable and high-DPI aware.
#include <string>
#include <vector>

#include <SDL.h>

#include "backends/software/atlas_art.h"
#include "backends/software/draw_quads.h"
#include "platform/math.h"

namespace korvane {

class DrawList;

struct SdlWindowDef {
  std::string title = "Korvane";
  int screenWidth = 1280;   // the virtual screen, pixels
  int screenHeight = 720;
  bool fullscreen = false;
};

class SdlWindow {
 public:
  // SDL's video must be initialised. Throws std::runtime_error when no window can be made.
  SdlWindow(const SdlWindowDef& def, const AtlasArt& art);
  ~SdlWindow();
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  // Draws the list and shows it at the next vertical blank; with `capture`, also reads back
  // the window's pixels, letterbox included.
  void Draw(const DrawList& list, RgbaImage* capture = nullptr);
  void ToggleFullscreen();

  // Virtual screen pixels (origin bottom left) from an SDL mouse position, which SDL has
  // already brought to the renderer's logical size.
  Vec2 FromLogical(float x, float y) const { return {x, static_cast<float>(height_) - y}; }
  // A finger's position, which SDL gives as fractions of the virtual screen (top left origin).
  Vec2 FromNormalized(float x, float y) const {
    return FromLogical(x * static_cast<float>(width_), y * static_cast<float>(height_));
  }
  Vec2 ToWindow(Vec2 screen) const;   // window points (origin top left) of a screen point

 private:
  void DrawQuad(const Quad& q);

  int width_, height_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::vector<SDL_Texture*> textures_;   // the atlas pages, then the glyph page
  std::vector<Vec2> textureSizes_;
  const GlyphFonts& fonts_;
  std::vector<Quad> quads_;
};

}  // namespace korvane
