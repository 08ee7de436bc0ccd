#pragma once
// Draws one layer of the draw list (the world's sprites or the UI) with WebGL 1 into a canvas of
// the page: the atlas pages and the glyph page are textures, every item becomes the same quads
// the desktop draws (AppendQuads), batched by texture in list order. Glyphs are read from their
// distance field, so a text's edge is one pixel of the buffer wide at any size. The virtual
// screen is letterboxed into the canvas's drawing buffer; a transparent canvas (the UI's, over
// the world's) is cleared to nothing around and under what it draws.
// Phones drop WebGL contexts (a tab in the background, memory short): the renderer waits while
// its context is lost and makes everything again when it comes back.
#include <GLES2/gl2.h>
#include <emscripten/html5.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "backends/common/letterbox.h"
#include "backends/quads/atlas_art.h"
#include "backends/quads/draw_quads.h"
#include "platform/math.h"

namespace korvane {

class DrawList;

class WebGlRenderer {
 public:
  // A page's PNG, its pixels once decoded (shared by the renderers that make it a texture), and
  // the zoom it was rasterised at: pictures are sized in pixels of the full-size art, so a page
  // made at half size has its points half as far apart.
  struct PageFile {
    std::filesystem::path png;
    float zoom = 1;
    std::shared_ptr<const RgbaImage> pixels;
  };

  // `pages` are the atlas pages in index order, then the glyph page, decoded; none is a texture
  // yet (the first Draw makes them). The page's worker decodes PNGs: after a lost context is
  // restored, `decode(i)` is asked to bring page i's pixels again (SetPixels). Throws
  // std::runtime_error when the page has no WebGL.
  WebGlRenderer(const char* canvas, bool transparent, GlyphFonts fonts, std::vector<PageFile> pages,
                std::function<void(std::size_t)> decode);
  ~WebGlRenderer();
  WebGlRenderer(const WebGlRenderer&) = delete;
  WebGlRenderer& operator=(const WebGlRenderer&) = delete;

  // Page i's pixels, decoded again after a lost context; ignored once it is a texture.
  void SetPixels(std::size_t page, std::shared_ptr<const RgbaImage> pixels);
  int pagesMade() const { return static_cast<int>(pages_.size()); }
  int pageCount() const { return static_cast<int>(files_.size()); }

  // Draws the items of layers `firstLayer` to `lastLayer` (DrawItem::layer) into a buffer of
  // `bufferW` x `bufferH` pixels showing a screen of that size, cleared to `edge` first. Nothing
  // is drawn while the context is lost; after it is restored, every program, buffer and texture
  // is made again before the next drawing.
  void Draw(const DrawList& list, int firstLayer, int lastLayer, const Letterbox& box, int bufferW,
            int bufferH, Color32 edge);

  bool contextLost() const { return lost_; }
  bool ready() const { return !lost_ && pagesMade() == pageCount(); }

 private:
  struct Vertex {
    float x, y, u, v;
    std::uint8_t r, g, b, a;
    float sharpness;          // buffer pixels per font page pixel for a glyph; 0 for a picture
    std::uint8_t outline[4];  // a glyph's outline colour
    float outlineWidth;       // and its width in buffer pixels
  };
  struct Page {
    GLuint texture = 0;
    float uScale = 0, vScale = 0;  // from quad texels to texture coordinates
  };

  void BuildGl();
  bool MakeNextPage();  // uploads the next page once its pixels are in; false when it cannot
  static EM_BOOL OnContextLost(int, const void*, void* self);
  static EM_BOOL OnContextRestored(int, const void*, void* self);
  void Flush();

  EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context_ = 0;
  bool lost_ = false;
  struct Program {
    GLuint id = 0;
    GLint screen = -1;  // the virtual screen's size
  };
  static Program MakeProgram(const char* vertex, const char* fragment);

  Program pictures_, glyphs_;
  Program* inUse_ = nullptr;
  GLuint vertexBuffer_ = 0, indexBuffer_ = 0;
  std::vector<PageFile> files_;
  std::function<void(std::size_t)> decode_;
  std::vector<Page> pages_;  // as many as are made of files_; `plain_` for -1
  Page plain_;
  GlyphFonts fonts_;
  int fontPage_ = 0;
  std::vector<Quad> quads_;
  std::vector<Vertex> vertices_;
  GLuint boundTexture_ = 0;
  bool glyphBatch_ = false;  // the batch is of glyphs, drawn with glyphs_
};

}  // namespace korvane
