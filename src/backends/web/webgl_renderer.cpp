/*
 * Turns draw items into textured quads and sends them to WebGL in batches, one draw call for a run
 * of quads that share a texture and a blending state. Make creates the context and the constructor
 * builds programs and buffers on it; the pages become textures later, in file order, at the start
 * of Draw. Draw fills vertices_ and Flush sends them, before the texture or blending changes, when
 * the index buffer has no room left, and once at the end. A lost context empties pages_, so Draw
 * returns early until BuildGl has run again and the pixels are back through SetPixels.
 */
#include "backends/web/webgl_renderer.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "platform/host/draw_list.h"

namespace korvane {
namespace {

constexpr int kMaxQuads = 16383;  // four corners each, so the 16-bit indices stay below 65536

// Pictures: the page's texel times the item's colour.
constexpr const char* kPictureVertexShader = R"(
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

// The result keeps straight alpha, which the blending set in BuildGl expects. On the plain white
// texture the product is the item's colour alone.
constexpr const char* kPictureFragmentShader = R"(
precision mediump float;
uniform sampler2D page;
varying vec2 vTexel;
varying vec4 vColor;
void main() {
  gl_FragColor = texture2D(page, vTexel) * vColor;
})";

// Glyphs: the distance to the glyph's outline, in buffer pixels, turned into the glyph over
// its own outline with an edge one buffer pixel wide.
constexpr const char* kGlyphVertexShader = R"(
attribute vec2 position;
attribute vec2 texel;
attribute vec4 color;
attribute float sharpness;
attribute vec4 outline;
attribute float outlineWidth;
uniform vec2 screen;
varying vec2 vTexel;
varying vec4 vColor;
varying float vSharpness;
varying vec4 vOutline;
varying float vOutlineWidth;
void main() {
  gl_Position = vec4(position / screen * 2.0 - 1.0, 0.0, 1.0);
  vTexel = texel;
  vColor = color;
  vSharpness = sharpness;
  vOutline = outline;
  vOutlineWidth = outlineWidth;
})";

// `inside` is the signed distance to the glyph's edge in buffer pixels: at 0 the glyph covers half
// the pixel, from 0.5 on all of it. With an outline 2 wide, a point at -1 has glyph 0 and around
// 1, so it shows pure outline. The sum is divided by `shown` because blending multiplies by alpha
// again; the 0.001 keeps that from dividing by zero where nothing shows.
constexpr const char* kGlyphFragmentShader = R"(
precision mediump float;
uniform sampler2D page;
uniform vec2 field;
varying vec2 vTexel;
varying vec4 vColor;
varying float vSharpness;
varying vec4 vOutline;
varying float vOutlineWidth;
void main() {
  float inside = (texture2D(page, vTexel).a - field.x) * field.y * vSharpness;
  float glyph = clamp(inside + 0.5, 0.0, 1.0) * vColor.a;
  float around = clamp(inside + vOutlineWidth + 0.5, 0.0, 1.0) * vOutline.a * (1.0 - glyph);
  float shown = glyph + around;
  gl_FragColor = vec4((vColor.rgb * glyph + vOutline.rgb * around) / max(shown, 0.001), shown);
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

// `pixels` must hold width * height * 4 bytes; GL copies them, so the caller may let them go
// afterwards. The new texture stays bound, which does no harm because Flush binds its own before
// drawing.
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

// Returns null when the browser gives no context, so the caller has to check. A shader that does
// not compile throws instead, out of the constructor.
std::unique_ptr<WebGlRenderer> WebGlRenderer::Make(const char* canvas, bool transparent,
                                                   GlyphFonts fonts, std::vector<PageFile> pages,
                                                   std::function<void(std::size_t)> decode) {
  EmscriptenWebGLContextAttributes attributes;
  emscripten_webgl_init_context_attributes(&attributes);
  // Blending straight alpha into a clear buffer leaves premultiplied colours, which the page
  // composes over what lies beneath.
  attributes.alpha = transparent;
  attributes.antialias = false;
  // No depth or stencil is needed: later items cover earlier ones simply by being drawn after
  // them.
  attributes.depth = false;
  attributes.stencil = false;
  attributes.majorVersion = 1;
  const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context =
      emscripten_webgl_create_context(canvas, &attributes);
  if (context <= 0) return nullptr;
  return std::unique_ptr<WebGlRenderer>(
      new WebGlRenderer(canvas, context, std::move(fonts), std::move(pages), std::move(decode)));
}

// The glyph page is the last file: with three atlas pages before it, fontPage_ is 3. files_ is
// declared before fontPage_, so it is filled by the time its size is read. The context callbacks
// keep `this`, so the renderer has to stay at its address.
WebGlRenderer::WebGlRenderer(const char* canvas, EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context,
                             GlyphFonts fonts, std::vector<PageFile> pages,
                             std::function<void(std::size_t)> decode)
    : context_(context),
      files_(std::move(pages)),
      decode_(std::move(decode)),
      fonts_(std::move(fonts)),
      fontPage_(static_cast<int>(files_.size()) - 1) {
  emscripten_webgl_make_context_current(context_);
  emscripten_set_webglcontextlost_callback(canvas, this, EM_FALSE, OnContextLost);
  emscripten_set_webglcontextrestored_callback(canvas, this, EM_FALSE, OnContextRestored);
  BuildGl();
}

WebGlRenderer::~WebGlRenderer() {
  emscripten_webgl_destroy_context(context_);
}

// Both programs get the same attribute numbers, 0 to 5 in the order of the names, so one vertex
// layout serves both and a switch needs only glUseProgram. The numbers must be bound before
// linking, which is when they take effect; names the picture program lacks are ignored.
WebGlRenderer::Program WebGlRenderer::MakeProgram(const char* vertex, const char* fragment) {
  Program program{glCreateProgram(), -1};
  glAttachShader(program.id, Compile(GL_VERTEX_SHADER, vertex));
  glAttachShader(program.id, Compile(GL_FRAGMENT_SHADER, fragment));
  int at = 0;
  for (const char* name : {"position", "texel", "color", "sharpness", "outline", "outlineWidth"})
    glBindAttribLocation(program.id, at++, name);
  glLinkProgram(program.id);
  glUseProgram(program.id);
  program.screen = glGetUniformLocation(program.id, "screen");
  glUniform1i(glGetUniformLocation(program.id, "page"), 0);
  return program;
}

// The programs, the buffers and the plain white texture: everything but the pages.
void WebGlRenderer::BuildGl() {
  // MakeProgram leaves its program in use, and a uniform goes to the program in use, so "field"
  // has to be set before pictures_ is made.
  glyphs_ = MakeProgram(kGlyphVertexShader, kGlyphFragmentShader);
  // The font page's alpha: on a glyph's outline, and per page pixel inside it.
  glUniform2f(glGetUniformLocation(glyphs_.id, "field"), fonts_.fieldOnEdge / 255,
              255 / fonts_.fieldPerPixel);
  pictures_ = MakeProgram(kPictureVertexShader, kPictureFragmentShader);
  inUse_ = &pictures_;

  const std::uint8_t white[4] = {255, 255, 255, 255};
  // Scales of 0 send every corner to the same texture coordinate, whatever texels the quad
  // carries.
  plain_ = {Upload(1, 1, white), 0, 0};

  std::vector<std::uint16_t> indices;
  for (int q = 0; q < kMaxQuads; ++q) {
    // Two triangles a quad: quad 2 has corners 8 to 11 and the indices 8, 9, 10, 8, 10, 11. The
    // last quad starts at 65528 and ends at 65531, so the cast never wraps.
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
  // The attribute pointers remember this buffer, so Flush can replace its contents without setting
  // them again. All six arrays stay on for pictures too, since each vertex has every field.
  for (GLuint at = 0; at < 6; ++at) glEnableVertexAttribArray(at);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                        reinterpret_cast<void*>(offsetof(Vertex, x)));
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                        reinterpret_cast<void*>(offsetof(Vertex, u)));
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                        reinterpret_cast<void*>(offsetof(Vertex, r)));
  glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                        reinterpret_cast<void*>(offsetof(Vertex, sharpness)));
  glVertexAttribPointer(4, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                        reinterpret_cast<void*>(offsetof(Vertex, outline)));
  glVertexAttribPointer(5, 1, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                        reinterpret_cast<void*>(offsetof(Vertex, outlineWidth)));
  // The pages keep straight alpha; the canvas itself is opaque.
  glEnable(GL_BLEND);
  // Alpha has its own source factor of one: white at alpha 0.5 over a clear buffer leaves colour
  // 0.5 and alpha 0.5. With GL_SRC_ALPHA for both, the alpha would end at 0.25.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glActiveTexture(GL_TEXTURE0);
}

// Pages are made in order, so an index below pages_.size() already has its texture. With 2 of 4
// made, pixels for pages 2 and 3 are taken and those for 0 and 1 dropped.
void WebGlRenderer::SetPixels(std::size_t page, std::shared_ptr<const RgbaImage> pixels) {
  if (page < files_.size() && page >= pages_.size()) files_[page].pixels = std::move(pixels);
}

// Position in pages_ is the page number quads refer to, so a page still without pixels holds back
// those after it, even if theirs are in.
bool WebGlRenderer::MakeNextPage() {
  if (lost_ || pages_.size() == files_.size()) return false;
  PageFile& file = files_[pages_.size()];
  if (!file.pixels) return false;
  const RgbaImage& image = *file.pixels;
  // Quads give texels in full-size pixels. On a page 1024 wide at zoom 0.5, texel 512 is pixel 256
  // and becomes coordinate 0.25.
  pages_.push_back({Upload(image.width, image.height, image.pixels.data()),
                    file.zoom / static_cast<float>(image.width),
                    file.zoom / static_cast<float>(image.height)});
  file.pixels.reset();  // the texture holds them now
  return true;
}

// A lost context's objects are gone with it; the page's default of never restoring it is
// refused (EM_TRUE), so the browser gives it back when it can.
EM_BOOL WebGlRenderer::OnContextLost(int, const void*, void* self) {
  auto& renderer = *static_cast<WebGlRenderer*>(self);
  renderer.lost_ = true;
  renderer.pages_.clear();
  return EM_TRUE;
}

// The pixels were let go once uploaded, so every page has to be decoded again; ready() stays false
// until the last is a texture.
EM_BOOL WebGlRenderer::OnContextRestored(int, const void*, void* self) {
  auto& renderer = *static_cast<WebGlRenderer*>(self);
  renderer.lost_ = false;
  emscripten_webgl_make_context_current(renderer.context_);
  renderer.BuildGl();
  for (std::size_t i = 0; i < renderer.files_.size(); ++i) renderer.decode_(i);
  return EM_TRUE;
}

void WebGlRenderer::Draw(const DrawList& list, int firstLayer, int lastLayer, const Letterbox& box,
                         int bufferW, int bufferH, Color32 edge) {
  // The page has a context per canvas; GL calls go to the current one.
  emscripten_webgl_make_context_current(context_);
  while (MakeNextPage()) {
  }
  if (!ready()) return;
  glViewport(0, 0, bufferW, bufferH);
  glClearColor(edge.r / 255.0f, edge.g / 255.0f, edge.b / 255.0f, edge.a / 255.0f);
  // glClear does not heed the viewport, so the bars around the screen get the edge colour too.
  glClear(GL_COLOR_BUFFER_BIT);
  // The viewport is the letterboxed screen; GL counts its rows from the bottom.
  const float bottom = static_cast<float>(bufferH) - box.top - box.screenHeight * box.scale;
  // In a buffer 800 high, a screen 600 high at scale 1 with 50 above it starts at row 150 from the
  // bottom.
  glViewport(static_cast<GLint>(box.left), static_cast<GLint>(bottom),
             static_cast<GLsizei>(box.screenWidth * box.scale),
             static_cast<GLsizei>(box.screenHeight * box.scale));
  // Uniforms belong to a program, so each needs the screen's size. pictures_ comes last and stays
  // in use, as inUse_ then says.
  for (Program* program : {&glyphs_, &pictures_}) {
    glUseProgram(program->id);
    glUniform2f(program->screen, box.screenWidth, box.screenHeight);
  }
  inUse_ = &pictures_;

  // No texture is named 0, so the first quad always opens a batch.
  boundTexture_ = 0;
  vertices_.clear();
  bool opaque = false;  // opaque quads replace what is under them, with no blending to do
  for (const DrawItem& item : list.items()) {
    if (item.layer < firstLayer || item.layer > lastLayer) continue;
    quads_.clear();
    AppendQuads(item, fonts_, fontPage_, quads_, Outlines::FromField);
    for (const Quad& q : quads_) {
      const Page& page = q.page >= 0 && q.page < static_cast<int>(pages_.size())
                             ? pages_[static_cast<std::size_t>(q.page)]
                             : plain_;
      if (page.texture != boundTexture_ || vertices_.size() >= kMaxQuads * 4 ||
          q.opaque != opaque) {
        // The waiting vertices belong to the old texture, program and blending, so they must go
        // out before any of these change.
        Flush();
        boundTexture_ = page.texture;
        glyphBatch_ = q.page == fontPage_;
        if (q.opaque != opaque) {
          opaque = q.opaque;
          if (opaque)
            glDisable(GL_BLEND);
          else
            glEnable(GL_BLEND);
        }
      }
      // A glyph's distance turns to coverage over one pixel of the buffer, however large.
      const float sharpness =
          q.page == fontPage_
              ? std::hypot(q.corner[1].x - q.corner[0].x, q.corner[1].y - q.corner[0].y) /
                    std::max(std::hypot(q.texel[1].x - q.texel[0].x, q.texel[1].y - q.texel[0].y),
                             1e-6f) *
                    box.scale
              : 0;
      // A glyph edge 20 screen units long over 10 texels at box scale 1.5 has sharpness 3. An
      // outline of 2 becomes 3 buffer pixels, capped at the widest the fonts allow times the
      // sharpness; a picture's sharpness of 0 caps it at 0.
      for (int c = 0; c < 4; ++c)
        vertices_.push_back(
            {q.corner[c].x,
             q.corner[c].y,
             q.texel[c].x * page.uScale,
             q.texel[c].y * page.vScale,
             q.color.r,
             q.color.g,
             q.color.b,
             q.color.a,
             sharpness,
             {q.outline.r, q.outline.g, q.outline.b, q.outline.a},
             std::min(q.outlineWidth * box.scale, fonts_.WidestOutline() * sharpness)});
    }
  }
  Flush();
  // The next Draw starts by assuming that blending is on.
  if (opaque) glEnable(GL_BLEND);
}

// Each batch starts at vertex 0, so it uses the index buffer from its beginning: 8 vertices are 2
// quads and take 12 indices.
void WebGlRenderer::Flush() {
  if (vertices_.empty()) return;
  Program* wanted = glyphBatch_ ? &glyphs_ : &pictures_;
  if (wanted != inUse_) {
    inUse_ = wanted;
    glUseProgram(inUse_->id);
  }
  glBindTexture(GL_TEXTURE_2D, boundTexture_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)),
               vertices_.data(), GL_STREAM_DRAW);
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(vertices_.size() / 4 * 6), GL_UNSIGNED_SHORT,
                 nullptr);
  vertices_.clear();
}

}  // namespace korvane
