/*
 * Tells the state of the UI components through one template per class, and works out the screen
 * rectangle that both drawing bounds and point tests can share.
 */
#include "platform/ui_elements.h"

#include "platform/game_object.h"
#include "platform/state_hasher.h"

namespace korvane {

template <class F>
void RectTransform::Tell(F& out) const {
  out.Pair("size", size);
  out.Pair("pivot", pivot);
}

KORVANE_DEFINE_TELLS_STATE(RectTransform)

void RectTransform::ScreenRect(float& left, float& bottom, float& right, float& top) const {
  const GameObject* o = gameObject();
  Vec3 p = o->screenPosition();
  Vec3 s = o->lossyScale();
  // The scale's sign is dropped, so a mirrored element keeps left <= right: size 100, scale -2,
  // pivot 0.5 at x 300 gives 200 to 400.
  const float w = size.x * std::fabs(s.x), h = size.y * std::fabs(s.y);
  left = p.x - pivot.x * w;
  bottom = p.y - pivot.y * h;
  right = left + w;
  top = bottom + h;
}

bool RectTransform::ContainsScreenPoint(Vec2 q) const {
  float l, b, r, t;
  ScreenRect(l, b, r, t);
  // Edges count as inside, so neighbours that touch both contain a point on their shared edge.
  return q.x >= l && q.x <= r && q.y >= b && q.y <= t;
}

template <class F>
void Image::Tell(F& out) const {
  // An image without a sprite passes null instead of a name.
  out.Name("picture", sprite ? &sprite->name : nullptr);
  out.Colour("color", color);
  out.Number("fill", fillAmount);
  out.Bool("raycastTarget", raycastTarget);
  out.Bool("enabled", enabled);
}

KORVANE_DEFINE_TELLS_STATE(Image)

template <class F>
void Text::Tell(F& out) const {
  out.Text("text", text);
  out.Bool("enabled", enabled);
}

KORVANE_DEFINE_TELLS_STATE(Text)

}  // namespace korvane
