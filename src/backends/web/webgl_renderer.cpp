/*
 * Draws a draw list with WebGL 1 as textured quads, gathered into batches. The constructor makes
 * the context and the shared GL objects; decoded images then come in through SetPixels, and Draw
 * uploads them as textures before it draws. Draw turns items into quads and collects their
 * corners, and Flush sends them whenever the texture or the blending has to change. When the
 * context is lost the textures are forgotten, and on its return everything is built again and the
 * images are asked for once more.
 */
#include "backends/web/webgl_renderer.h"

#include <stdexcept>
#include <string>

#include "platform/draw_list.h"
#include "platform/log.h"

namespace korvane {
namespace {

constexpr int kMaxQuads = 16383;  // four corners each, so the 16-bit indices stay below 65536

// Maps screen units to clip space with y upwards: on a 1280 by 720 screen, (640, 720) becomes (0,
// 1), the middle of the top edge.
constexpr const char* kVertexShader = R"(
attribute vec2 position;
attribute vec2 texel;
attribute vec4 color;
uniform vec2 screen;
varying vec2 vTexel;
varying vec4 vColor;
void main() {
  gl_Position = vec4(position / screen * 2.0 - 1.0, 0.0, 1.0);
  vTexel = texel;
  vColor = color;
})";

constexpr const char* kFragmentShader = R"(
precision mediump float;
uniform sampler2D page;
varying vec2 vTexel;
varying vec4 vColor;
void main() {
  gl_FragColor = texture2D(page, vTexel) * vColor;
})";

GLuint Compile(GLenum kind, const char* source) {
  const GLuint shader = glCreateShader(kind);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[512] = {};
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    throw std::runtime_error(std::string("WebGL shader: ") + log);
  }
  return shader;
}

// Expects tightly packed RGBA, four bytes a pixel, and leaves the new texture bound.
GLuint Upload(int width, int height, const std::uint8_t* pixels) {
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  // Pages are not powers of two: WebGL 1 then needs clamped, unmipmapped textures.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
  return texture;
}

}  // namespace

// The last file is the font page. Its index is read from files_, because pages has already been
// moved from, so files_ must be declared before fontPage_.
WebGlRenderer::WebGlRenderer(const char* canvas, GlyphFonts fonts, std::vector<PageFile> pages,
                             std::function<void(std::size_t)> decode)
    : files_(std::move(pages)),
      decode_(std::move(decode)),
      fonts_(std::move(fonts)),
      fontPage_(static_cast<int>(files_.size()) - 1) {
  EmscriptenWebGLContextAttributes attributes;
  emscripten_webgl_init_context_attributes(&attributes);
  attributes.alpha = false;
  attributes.antialias = false;
  attributes.depth = false;
  attributes.stencil = false;
  attributes.majorVersion = 1;
  context_ = emscripten_webgl_create_context(canvas, &attributes);
  if (context_ <= 0) {
    // The page shows the game's last report when it stops: a throw carries no text there.
    Log::Write("korvane: this browser offers no WebGL");
    throw std::runtime_error("this browser offers no WebGL");
  }
  emscripten_webgl_make_context_current(context_);
  // The callbacks get the raw this pointer, so the renderer must stay at one address while they
  // are registered.
  emscripten_set_webglcontextlost_callback(canvas, this, EM_FALSE, OnContextLost);
  emscripten_set_webglcontextrestored_callback(canvas, this, EM_FALSE, OnContextRestored);
  BuildGl();
}

WebGlRenderer::~WebGlRenderer() {
  emscripten_webgl_destroy_context(context_);
}

// The program, the buffers and the plain white texture: everything but the pages.
void WebGlRenderer::BuildGl() {
  program_ = glCreateProgram();
  glAttachShader(program_, Compile(GL_VERTEX_SHADER, kVertexShader));
  glAttachShader(program_, Compile(GL_FRAGMENT_SHADER, kFragmentShader));
  // Locations take effect at linking, so they are bound before it; the numbers match the
  // glVertexAttribPointer calls below.
  glBindAttribLocation(program_, 0, "position");
  glBindAttribLocation(program_, 1, "texel");
  glBindAttribLocation(program_, 2, "color");
  glLinkProgram(program_);
  glUseProgram(program_);
  screenUniform_ = glGetUniformLocation(program_, "screen");
  glUniform1i(glGetUniformLocation(program_, "page"), 0);

  const std::uint8_t white[4] = {255, 255, 255, 255};
  // Zero scales send any texel coordinate to (0, 0), so a quad without a page samples white and
  // shows its own colour.
  plain_ = {Upload(1, 1, white), 0, 0};

  // The indices never change, so they are made once for the largest batch. The last quad starts at
  // 16382 * 4 = 65528 and ends at corner 65531, which still fits 16 bits.
  std::vector<std::uint16_t> indices;
  for (int q = 0; q < kMaxQuads; ++q) {
    const auto first = static_cast<std::uint16_t>(q * 4);
    for (int corner : {0, 1, 2, 0, 2, 3})
      indices.push_back(static_cast<std::uint16_t>(first + corner));
  }
  glGenBuffers(1, &indexBuffer_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof indices[0]),
               indices.data(), GL_STATIC_DRAW);
  glGenBuffers(1, &vertexBuffer_);
  glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
  glEnableVertexAttribArray(0);
  glEnableVertexAttribArray(1);
  glEnableVertexAttribArray(2);
  // An attribute pointer remembers the array buffer bound at this moment, so vertexBuffer_ must be
  // bound first. Both buffers stay bound, and Flush relies on that.
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                        reinterpret_cast<void*>(offsetof(Vertex, x)));
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                        reinterpret_cast<void*>(offsetof(Vertex, u)));
  // GL_TRUE scales the colour bytes from 0..255 to 0..1.
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                        reinterpret_cast<void*>(offsetof(Vertex, r)));
  // The pages keep straight alpha; the canvas itself is opaque.
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glActiveTexture(GL_TEXTURE0);
}

void WebGlRenderer::SetPixels(std::size_t page, RgbaImage pixels) {
  if (page < files_.size()) files_[page].pixels = std::move(pixels);
}

// Uploads strictly in file order, since the count of pages made is also the index of the next one.
// If file 1 has its pixels before file 0, it waits. False means the context is lost, all pages are
// made, or the next one has no pixels yet.
bool WebGlRenderer::MakeNextPage() {
  if (lost_ || pages_.size() == files_.size()) return false;
  PageFile& file = files_[pages_.size()];
  if (file.pixels.pixels.empty()) return false;
  const RgbaImage& image = file.pixels;
  // The scales turn texel coordinates into texture coordinates: with zoom 0.5 and an image 1024
  // wide, texel 512 lands at 512 * 0.5 / 1024 = 0.25.
  pages_.push_back({Upload(image.width, image.height, image.pixels.data()),
                    file.zoom / static_cast<float>(image.width),
                    file.zoom / static_cast<float>(image.height)});
  file.pixels = {};  // the texture holds them now
  return true;
}

// A lost context's objects are gone with it; the page's default of never restoring it is
// refused (EM_TRUE), so the browser gives it back when it can.
EM_BOOL WebGlRenderer::OnContextLost(int, const void*, void* self) {
  auto& renderer = *static_cast<WebGlRenderer*>(self);
  renderer.lost_ = true;
  // With no pages left, MakeNextPage starts again from the first file.
  renderer.pages_.clear();
  return EM_TRUE;
}

EM_BOOL WebGlRenderer::OnContextRestored(int, const void*, void* self) {
  auto& renderer = *static_cast<WebGlRenderer*>(self);
  renderer.lost_ = false;
  renderer.BuildGl();
  // The pixels were dropped after their upload, so each file has to be decoded again.
  for (std::size_t i = 0; i < renderer.files_.size(); ++i) renderer.decode_(i);
  return EM_TRUE;
}

void WebGlRenderer::Draw(const DrawList& list, const Letterbox& box, int bufferW, int bufferH,
                         Color32 edge) {
  while (MakeNextPage()) {
  }
  if (!ready()) return;
  glViewport(0, 0, bufferW, bufferH);
  // glClear ignores the viewport, so the edge colour also fills the bars around the screen.
  glClearColor(edge.r / 255.0f, edge.g / 255.0f, edge.b / 255.0f, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  // The viewport is the letterboxed screen; GL counts its rows from the bottom.
  const float bottom = static_cast<float>(bufferH) - box.top - box.screenHeight * box.scale;
  // With a buffer 800 high, a top bar of 40 and a 720 high screen at scale 1, bottom is 800 - 40 -
  // 720 = 40.
  glViewport(static_cast<GLint>(box.left), static_cast<GLint>(bottom),
             static_cast<GLsizei>(box.screenWidth * box.scale),
             static_cast<GLsizei>(box.screenHeight * box.scale));
  glUniform2f(screenUniform_, box.screenWidth, box.screenHeight);

  // No page has texture 0, so the first quad always takes the branch that sets boundTexture_; its
  // Flush finds nothing to send.
  boundTexture_ = 0;
  vertices_.clear();
  bool opaque = false;  // opaque quads replace what is under them, with no blending to do
  for (const DrawItem& item : list.items()) {
    quads_.clear();
    AppendQuads(item, fonts_, fontPage_, quads_);
    for (const Quad& q : quads_) {
      const Page& page = q.page >= 0 && q.page < static_cast<int>(pages_.size())
                             ? pages_[static_cast<std::size_t>(q.page)]
                             : plain_;
      if (page.texture != boundTexture_ || vertices_.size() >= kMaxQuads * 4 ||
          q.opaque != opaque) {
        // The waiting corners belong to the old texture and blending, so they must go out before
        // either changes. Only neighbouring quads share a batch, which keeps the list's order
        // where quads overlap.
        Flush();
        boundTexture_ = page.texture;
        if (q.opaque != opaque) {
          opaque = q.opaque;
          if (opaque)
            glDisable(GL_BLEND);
          else
            glEnable(GL_BLEND);
        }
      }
      for (int c = 0; c < 4; ++c)
        vertices_.push_back({q.corner[c].x, q.corner[c].y, q.texel[c].x * page.uScale,
                             q.texel[c].y * page.vScale, q.color.r, q.color.g, q.color.b,
                             q.color.a});
    }
  }
  // The last batch has no later quad to push it out.
  Flush();
  // The next Draw starts with opaque false and counts on blending being on.
  if (opaque) glEnable(GL_BLEND);
}

void WebGlRenderer::Flush() {
  if (vertices_.empty()) return;
  glBindTexture(GL_TEXTURE_2D, boundTexture_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)),
               vertices_.data(), GL_STREAM_DRAW);
  // Four corners make six indices, so 40 vertices draw 60. The null is offset 0 in the bound index
  // buffer.
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(vertices_.size() / 4 * 6), GL_UNSIGNED_SHORT,
                 nullptr);
  vertices_.clear();
}

}  // namespace korvane
