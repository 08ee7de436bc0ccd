#include "backends/web/canvas_2d_renderer.h"

#include <emscripten.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/host/draw_list.h"

namespace korvane {
namespace {

// A frame's drawing may take this long before the buffer shrinks, and must take less than
// kRelaxedMs before it grows: the rest of a 60 Hz frame is the game's logic and the browser's.
// Measured by bench/web/nogl_fps.mjs (docs/performance.md).
constexpr double kBudgetMs = 9, kRelaxedMs = 4.5;
constexpr float kLeast = 0.25f, kMost = 1;
constexpr int kSettleFrames = 20;  // frames between two changes, so the mean follows the last

// The canvas's 2D context, kept by the page; false when there is none.
EM_JS(bool, korvane_open_2d, (const char* canvas), {
  var element = document.querySelector(UTF8ToString(canvas));
  var context = element && element.getContext('2d', {alpha : false});
  if (!context) return false;
  Module.korvane2d = context;
  return true;
});

// The buffer's pixels, read where they lie in the game's memory.
EM_JS(void, korvane_put_2d, (const std::uint8_t* pixels, int width, int height), {
  var data = new Uint8ClampedArray(HEAPU8.buffer, pixels, width * height * 4);
  Module.korvane2d.putImageData(new ImageData(data, width, height), 0, 0);
});

}  // namespace

std::unique_ptr<Canvas2dRenderer> Canvas2dRenderer::Make(const char* canvas, AtlasArt art) {
  if (!korvane_open_2d(canvas)) return nullptr;
  return std::unique_ptr<Canvas2dRenderer>(new Canvas2dRenderer(std::move(art)));
}

Canvas2dRenderer::Canvas2dRenderer(AtlasArt art)
    : fonts_(art.fonts), fontPage_(art.fontPage()), software_(std::move(art)) {}

void Canvas2dRenderer::Draw(const DrawList& list, const Letterbox& box, int bufferW, int bufferH,
                            Color32 edge) {
  const double start = emscripten_get_now();
  if (buffer_.width != bufferW || buffer_.height != bufferH)
    buffer_ = {bufferW, bufferH,
               std::vector<std::uint8_t>(static_cast<std::size_t>(bufferW) * bufferH * 4)};
  const std::uint8_t colour[4] = {edge.r, edge.g, edge.b, 255};
  for (std::size_t i = 0; i < buffer_.pixels.size(); i += 4)
    std::memcpy(&buffer_.pixels[i], colour, 4);
  // The quads are in screen pixels; the buffer holds the screen letterboxed and scaled.
  const float bottom = static_cast<float>(bufferH) - box.top - box.screenHeight * box.scale;
  for (const DrawItem& item : list.items()) {
    quads_.clear();
    AppendQuads(item, fonts_, fontPage_, quads_, Outlines::FromField);
    for (Quad& q : quads_) {
      for (Vec2& c : q.corner) c = {box.left + c.x * box.scale, bottom + c.y * box.scale};
      q.outlineWidth *= box.scale;
      software_.DrawQuad(q, buffer_);
    }
  }
  korvane_put_2d(buffer_.pixels.data(), bufferW, bufferH);
  Adapt(emscripten_get_now() - start);
}

void Canvas2dRenderer::Adapt(double drawMs) {
  meanMs_ = meanMs_ == 0 ? drawMs : meanMs_ * 0.9 + drawMs * 0.1;
  if (++framesSinceChange_ < kSettleFrames) return;
  float next = fraction_;
  if (meanMs_ > kBudgetMs) next = std::max(kLeast, fraction_ * 0.85f);
  if (meanMs_ < kRelaxedMs) next = std::min(kMost, fraction_ * 1.1f);
  if (next == fraction_) return;
  // The drawing costs about its pixels: the mean is carried over to the new size.
  meanMs_ *= (next / fraction_) * (next / fraction_);
  fraction_ = next;
  framesSinceChange_ = 0;
}

}  // namespace korvane
