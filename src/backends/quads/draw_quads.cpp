/*
 * Turns one draw item into textured quads appended to the caller's list. AppendQuads sends a text
 * to AppendText and anything else to AppendPicture. Both lay out points around the item's centre
 * and pass them through ItemFrame, so mirroring and turning are applied in one place. Texts then
 * get their outline from AppendOutline, which works on the quads just appended and therefore has
 * to run straight after AppendText. The order of the list matters, since outline copies must come
 * before the glyphs they surround.
 */
#include "backends/quads/draw_quads.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string_view>

namespace korvane {

namespace {

// The item's own axes: local points are offsets from its centre before it is turned and
// mirrored.
struct ItemFrame {
  float cx, cy, c, s, sx, sy;

  // The rotation is in degrees, counter-clockwise with y up. Only the sign of the size is kept
  // here, so callers pass in half sizes made positive with fabs.
  explicit ItemFrame(const DrawItem& item)
      : cx(item.x),
        cy(item.y),
        c(static_cast<float>(std::cos(item.rotation * std::numbers::pi / 180.0))),
        s(static_cast<float>(std::sin(item.rotation * std::numbers::pi / 180.0))),
        sx(item.width < 0 ? -1.0f : 1.0f),
        sy(item.height < 0 ? -1.0f : 1.0f) {}

  // Mirroring comes before turning, so a flip follows the item's own axes rather than the
  // screen's. With a rotation of 90 and a positive size, the point (10, 0) lands at (cx, cy + 10).
  Vec2 At(float x, float y) const {
    x *= sx;
    y *= sy;
    return {cx + x * c - y * s, cy + x * s + y * c};
  }

  // A rectangle in local points showing the page rectangle (u0, v0)-(u1, v1), v0 at its top.
  Quad Rect(float left, float bottom, float right, float top, float u0, float v0, float u1,
            float v1) const {
    Quad q;
    q.corner = {At(left, bottom), At(right, bottom), At(right, top), At(left, top)};
    // Texture rows run downwards while local y runs upwards, so the bottom corners take v1 and the
    // top ones v0.
    q.texel = {Vec2{u0, v1}, Vec2{u1, v1}, Vec2{u1, v0}, Vec2{u0, v0}};
    return q;
  }
};

void AppendPicture(const DrawItem& item, std::vector<Quad>& out) {
  const ItemFrame frame(item);
  const float halfW = std::fabs(item.width) / 2, halfH = std::fabs(item.height) / 2;
  float right = halfW, top = halfH;
  float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
  if (item.picture) {
    u0 = static_cast<float>(item.picture->x);
    v0 = static_cast<float>(item.picture->y);
    u1 = u0 + static_cast<float>(item.picture->keptWidth());
    v1 = v0 + static_cast<float>(item.picture->keptHeight());
  }
  if (item.fillMethod != Image::Fill::None) {
    const float shown = std::clamp(item.fillAmount, 0.0f, 1.0f);
    // An empty fill appends nothing, rather than a quad without area.
    if (shown <= 0) return;
    // A horizontal fill keeps the left part, a vertical one the bottom part.
    if (item.fillMethod == Image::Fill::Horizontal) {
      // The edge and the texture are cut by the same fraction, so the picture is cropped and not
      // squeezed. At width 100 and a fill of 0.25, right becomes -50 + 25 = -25 and a quarter of
      // the texture's width is shown.
      right = -halfW + 2 * halfW * shown;
      u1 = u0 + (u1 - u0) * shown;
    } else {
      top = -halfH + 2 * halfH * shown;
      // v1 is the picture's bottom row, so the part kept is measured back from it.
      v0 = v1 - (v1 - v0) * shown;
    }
  }
  Quad q = frame.Rect(-halfW, -halfH, right, top, u0, v0, u1, v1);
  q.color = item.color;
  if (!item.picture) {
    q.page = -1;
  } else if (item.picture->page < 0) {
    q.page = -1;
    q.color = kMissingPictureColor;
  } else {
    q.page = item.picture->page;
  }
  q.opaque = item.opaque;
  out.push_back(q);
}

// A character the font does not hold shows as '?'.
const Glyph* Shown(const GlyphFont& font, char32_t& c) {
  if (const Glyph* g = font.Find(c)) return g;
  // The caller's character is changed too, so kerning is then looked up for the '?' actually
  // drawn.
  c = '?';
  return font.Find(c);
}

// The width is in the font's own pixels, and the caller scales it. Kerning and advances are summed
// as AppendText moves its pen, which centred and right-aligned lines depend on.
float LineWidth(std::string_view line, const GlyphFont& font) {
  float width = 0;
  char32_t previous = 0;
  for (size_t at = 0; at < line.size();) {
    char32_t c = NextCharacter(line, at);
    if (const Glyph* g = Shown(font, c)) width += g->xadvance + font.Kerning(previous, c);
    previous = c;
  }
  return width;
}

void AppendText(const DrawItem& item, const GlyphFonts& fonts, int fontPage,
                std::vector<Quad>& out) {
  const GlyphFont* font = fonts.Pick(item.bold, item.fontSize);
  // With no face of the wanted weight, the other weight is used instead of dropping the text.
  if (!font) font = fonts.Pick(!item.bold, item.fontSize);
  if (!font || item.fontSize <= 0) return;
  const ItemFrame frame(item);
  const float k = item.fontSize / font->pixelHeight;
  // Descent is subtracted because it is negative below the baseline. With ascent 24, descent -8,
  // no gap and k 0.5, a line is 16 high and a single line's baseline lies at 16 / 2 - 12 = -4.
  const float lineHeight = (font->ascent - font->descent + font->lineGap) * k;
  const auto lines = static_cast<float>(std::count(item.text.begin(), item.text.end(), '\n') + 1);
  // The block of lines is centred on the item, as the rectangle is sized for it.
  float baseline = (lines * lineHeight - font->lineGap * k) / 2 - font->ascent * k;
  const float halfW = std::fabs(item.width) / 2;

  std::string_view rest = item.text;
  while (true) {
    const size_t end = rest.find('\n');
    const std::string_view line = rest.substr(0, end);
    const float width = LineWidth(line, *font) * k;
    float pen = item.align == Text::Align::Left    ? -halfW
                : item.align == Text::Align::Right ? halfW - width
                                                   : -width / 2;
    char32_t previous = 0;
    for (size_t at = 0; at < line.size();) {
      char32_t c = NextCharacter(line, at);
      const Glyph* g = Shown(*font, c);
      if (!g) continue;
      pen += font->Kerning(previous, c) * k;
      previous = c;
      // A glyph without area, such as a space, gets no quad but still moves the pen.
      if (g->w > 0 && g->h > 0) {
        const float left = pen + g->xoff * k, top = baseline - g->yoff * k;
        Quad q = frame.Rect(left, top - static_cast<float>(g->h) * k,
                            left + static_cast<float>(g->w) * k, top, static_cast<float>(g->x),
                            static_cast<float>(g->y), static_cast<float>(g->x + g->w),
                            static_cast<float>(g->y + g->h));
        q.page = fontPage;
        q.color = item.color;
        out.push_back(q);
      }
      pen += g->xadvance * k;
    }
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
    baseline -= lineHeight;
  }
}

// The glyphs from `first` on given their outline, which fades with the text: read from the
// distance field by the backend, or drawn again in the outline colour at eight points around
// each, ahead of them.
void AppendOutline(const DrawItem& item, size_t first, Outlines outlines, std::vector<Quad>& out) {
  const size_t glyphs = out.size() - first;
  // The width is 8% of the font size but at least 1.5 pixels: size 50 gives 4, size 10 gives 1.5.
  // The factor 0.7071 puts the diagonal copies at the same distance d as the straight ones.
  const float d = std::max(1.5f, item.fontSize * 0.08f), e = d * 0.7071f;
  Color32 color = item.outline;
  color.a = static_cast<std::uint8_t>(color.a * item.color.a / 255);
  if (outlines == Outlines::FromField) {
    for (size_t i = first; i < out.size(); ++i) {
      out[i].outline = color;
      out[i].outlineWidth = d;
    }
    return;
  }
  const Vec2 around[8] = {{d, 0}, {-d, 0}, {0, d}, {0, -d}, {e, e}, {-e, e}, {e, -e}, {-e, -e}};
  for (const Vec2 offset : around)
    for (size_t i = 0; i < glyphs; ++i) {
      // This has to be a copy: the original stays as it is, and push_back may move the vector's
      // storage.
      Quad q = out[first + i];
      for (Vec2& c : q.corner) c = {c.x + offset.x, c.y + offset.y};
      q.color = color;
      out.push_back(q);
    }
  // Later quads are drawn over earlier ones, so the glyphs are moved behind their copies. Three
  // glyphs followed by 24 copies become 24 copies followed by the three glyphs.
  std::rotate(out.begin() + static_cast<std::ptrdiff_t>(first),
              out.begin() + static_cast<std::ptrdiff_t>(first + glyphs), out.end());
}

}  // namespace

// Starting from the first corner relies on left and bottom being declared before right and top, as
// members are initialised in declaration order.
QuadBounds::QuadBounds(const Quad& q)
    : left(q.corner[0].x), bottom(q.corner[0].y), right(left), top(bottom) {
  for (const Vec2& c : q.corner) {
    left = std::min(left, c.x);
    right = std::max(right, c.x);
    bottom = std::min(bottom, c.y);
    top = std::max(top, c.y);
  }
}

void AppendQuads(const DrawItem& item, const GlyphFonts& fonts, int fontPage,
                 std::vector<Quad>& out, Outlines outlines) {
  if (item.kind == DrawItem::Kind::Text) {
    // Marks where this item's quads begin, so the outline leaves those of earlier items alone.
    const size_t first = out.size();
    AppendText(item, fonts, fontPage, out);
    if (item.outline.a > 0) AppendOutline(item, first, outlines, out);
  } else {
    AppendPicture(item, out);
  }
}

}  // namespace korvane
