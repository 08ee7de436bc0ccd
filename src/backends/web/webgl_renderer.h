#pragma once
// Draws the draw list with WebGL 1 into the page's canvas: the atlas pages and the glyph page
// are textures, every item becomes the same quads the desktop draws (AppendQuads), batched by
// texture in list order. The virtual screen is letterboxed into the canvas's drawing buffer.
#include <GLES2/gl2.h>
#include <emscripten/html5.h>

#include <cstdint>
#include <vector>

#include "backends/common/letterbox.h"
#include "backends/software/atlas_art.h"
#include "backends/software/draw_quads.h"

namespace korvane {

class DrawList;

class WebGlRenderer {
 public:
  // `pictureScale` is the zoom the picture pages were rasterised at: pictures are sized in
  // pixels of the full-size art, so their page points are that much smaller. Throws
  // std::runtime_error when the page has no WebGL.
  WebGlRenderer(const char* canvas, AtlasArt art, float pictureScale);
  ~WebGlRenderer();
  WebGlRenderer(const WebGlRenderer&) = delete;
  WebGlRenderer& operator=(const WebGlRenderer&) = delete;

  // Draws into a buffer of `bufferW` x `bufferH` pixels showing a screen of that size.
  void Draw(const DrawList& list, const Letterbox& box, int bufferW, int bufferH);

 private:
  struct Vertex {
    float x, y, u, v;
    std::uint8_t r, g, b, a;
  };
  struct Page {
    GLuint texture = 0;
    float uScale = 0, vScale = 0;  // from quad texels to texture coordinates
  };

  void Flush();

  EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context_ = 0;
  GLuint program_ = 0, vertexBuffer_ = 0, indexBuffer_ = 0;
  GLint screenUniform_ = -1;
  std::vector<Page> pages_;  // the atlas pages, then the glyph page; `plain_` for -1
  Page plain_;
  GlyphFonts fonts_;
  int fontPage_ = 0;
  std::vector<Quad> quads_;
  std::vector<Vertex> vertices_;
  GLuint boundTexture_ = 0;
};

}  // namespace korvane
