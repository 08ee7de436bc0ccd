#include "backends/software/software_renderer.h"

#include <algorithm>
#include <cmath>

#include "platform/host/draw_list.h"

namespace korvane {
namespace {

// std::lround for the blend's values, which are never negative: the same result (a float plus
// a half is exact in double), where lround is a library call in WebAssembly: a page drawing
// without WebGL fills about 7 % faster.
std::uint8_t Rounded(float value) {
  return static_cast<std::uint8_t>(static_cast<long>(std::floor(static_cast<double>(value) + 0.5)));
}

}  // namespace

RgbaImage BlankScreen(int width, int height) {
  RgbaImage image{width, height,
                  std::vector<std::uint8_t>(static_cast<size_t>(width) * height * 4, 0)};
  for (size_t i = 3; i < image.pixels.size(); i += 4) image.pixels[i] = 255;
  return image;
}

void SoftwareRenderer::Draw(const DrawList& list, RgbaImage& target) {
  quads_.clear();
  for (const DrawItem& item : list.items())
    AppendQuads(item, art_.fonts, art_.fontPage(), quads_, Outlines::FromField);
  for (const Quad& q : quads_) DrawQuad(q, target);
}

float SoftwareRenderer::Inside(const RgbaImage& page, float u, float v) const {
  u -= 0.5f;
  v -= 0.5f;
  const float fu = std::floor(u), fv = std::floor(v);
  const auto alpha = [&](float x, float y) {
    const int cx = std::clamp(static_cast<int>(x), 0, page.width - 1);
    const int cy = std::clamp(static_cast<int>(y), 0, page.height - 1);
    return static_cast<float>(page.At(cx, cy)[3]) / 255;
  };
  const float wu = u - fu, wv = v - fv;
  const float top = alpha(fu, fv) * (1 - wu) + alpha(fu + 1, fv) * wu;
  const float bottom = alpha(fu, fv + 1) * (1 - wu) + alpha(fu + 1, fv + 1) * wu;
  return art_.fonts.Inside(top * (1 - wv) + bottom * wv);
}

void SoftwareRenderer::DrawQuad(const Quad& q, RgbaImage& target) const {
  const RgbaImage* page =
      q.page >= 0 && q.page < static_cast<int>(art_.pages.size()) ? &art_.pages[q.page] : nullptr;
  if (q.page >= 0 && !page) return;
  // The quad is a parallelogram: corner 0 plus s times edge 0-1 plus t times edge 0-3.
  const Vec2 o = q.corner[0];
  const Vec2 e1{q.corner[1].x - o.x, q.corner[1].y - o.y};
  const Vec2 e2{q.corner[3].x - o.x, q.corner[3].y - o.y};
  const float det = e1.x * e2.y - e1.y * e2.x;
  if (std::fabs(det) < 1e-6f) return;
  const QuadBounds b(q);
  const int x0 = std::max(0, static_cast<int>(std::floor(b.left)));
  const int x1 = std::min(target.width, static_cast<int>(std::ceil(b.right)));
  const int y0 = std::max(0, static_cast<int>(std::floor(b.bottom)));
  const int y1 = std::min(target.height, static_cast<int>(std::ceil(b.top)));
  // Texels count in the index's pixels; the page may hold its pictures smaller (art without
  // scales holds them at the index's).
  const auto at = static_cast<size_t>(q.page);
  const float k = page && at < art_.scales.size() ? art_.scales[at] : 1;
  const Vec2 t0{q.texel[0].x * k, q.texel[0].y * k};
  const Vec2 du{(q.texel[1].x - q.texel[0].x) * k, (q.texel[1].y - q.texel[0].y) * k};
  const Vec2 dv{(q.texel[3].x - q.texel[0].x) * k, (q.texel[3].y - q.texel[0].y) * k};
  // A glyph's page holds distances, which are read between texels and turned into coverage
  // over one screen pixel at the size the glyph is drawn, and into its outline.
  const bool field = page && q.page == art_.fontPage();
  const float pixelsPerTexel =
      field ? std::hypot(e1.x, e1.y) / std::max(std::hypot(du.x, du.y), 1e-6f) : 1;
  const float outlineWidth = std::min(q.outlineWidth, art_.fonts.WidestOutline() * pixelsPerTexel);

  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      const float px = static_cast<float>(x) + 0.5f - o.x, py = static_cast<float>(y) + 0.5f - o.y;
      const float s = (px * e2.y - py * e2.x) / det;
      const float t = (e1.x * py - e1.y * px) / det;
      if (s < 0 || s >= 1 || t < 0 || t >= 1) continue;
      float r = q.color.r, g = q.color.g, b = q.color.b, a = q.color.a;
      if (field) {
        // The glyph over its own outline, as straight alpha.
        const float inside =
            Inside(*page, t0.x + s * du.x + t * dv.x, t0.y + s * du.y + t * dv.y) * pixelsPerTexel;
        const float glyph = std::clamp(inside + 0.5f, 0.0f, 1.0f) * a / 255;
        const float around = std::clamp(inside + outlineWidth + 0.5f, 0.0f, 1.0f) *
                             static_cast<float>(q.outline.a) / 255 * (1 - glyph);
        const float shown = std::max(glyph + around, 1e-6f);
        r = (r * glyph + static_cast<float>(q.outline.r) * around) / shown;
        g = (g * glyph + static_cast<float>(q.outline.g) * around) / shown;
        b = (b * glyph + static_cast<float>(q.outline.b) * around) / shown;
        a = (glyph + around) * 255;
      } else if (page) {
        const int u = std::clamp(static_cast<int>(std::floor(t0.x + s * du.x + t * dv.x)), 0,
                                 page->width - 1);
        const int v = std::clamp(static_cast<int>(std::floor(t0.y + s * du.y + t * dv.y)), 0,
                                 page->height - 1);
        const std::uint8_t* texel = page->At(u, v);
        r = r * texel[0] / 255;
        g = g * texel[1] / 255;
        b = b * texel[2] / 255;
        a = a * texel[3] / 255;
      }
      if (a <= 0) continue;
      // Screen y goes up, image rows go down.
      std::uint8_t* dst = target.At(x, target.height - 1 - y);
      const float cover = q.opaque ? 1 : a / 255;
      dst[0] = Rounded(r * cover + dst[0] * (1 - cover));
      dst[1] = Rounded(g * cover + dst[1] * (1 - cover));
      dst[2] = Rounded(b * cover + dst[2] * (1 - cover));
      dst[3] = Rounded(a + dst[3] * (1 - cover));
    }
  }
}

}  // namespace korvane
