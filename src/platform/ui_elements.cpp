/*
 * Works out the screen rectangle that hit tests measure a point against, and lists fields of the
 * UI components as JSON.
 */
#include "platform/ui_elements.h"

#include "platform/game_object.h"

namespace korvane {

nlohmann::json RectTransform::Dump() const {
  return {{"size", {size.x, size.y}}, {"pivot", {pivot.x, pivot.y}}};
}

void RectTransform::ScreenRect(float& left, float& bottom, float& right, float& top) const {
  const GameObject* o = gameObject();
  Vec3 p = o->screenPosition();
  Vec3 s = o->lossyScale();
  // The absolute scale keeps left at or below right on a mirrored element. Size 100 by 40 at scale
  // 2, pivot 0.5 and position (300, 200) gives left 200, bottom 160, right 400, top 240.
  const float w = size.x * std::fabs(s.x), h = size.y * std::fabs(s.y);
  left = p.x - pivot.x * w;
  bottom = p.y - pivot.y * h;
  right = left + w;
  top = bottom + h;
}

bool RectTransform::ContainsScreenPoint(Vec2 q) const {
  float l, b, r, t;
  ScreenRect(l, b, r, t);
  return q.x >= l && q.x <= r && q.y >= b && q.y <= t;
}

nlohmann::json Image::Dump() const {
  return {{"picture", sprite ? nlohmann::json(sprite->name) : nlohmann::json(nullptr)},
          {"color", {color.r, color.g, color.b, color.a}},
          {"fill", fillAmount},
          {"raycastTarget", raycastTarget},
          {"enabled", enabled}};
}

nlohmann::json Text::Dump() const {
  return {{"text", text}, {"enabled", enabled}};
}

}  // namespace korvane
