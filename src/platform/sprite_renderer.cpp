#include "platform/sprite_renderer.h"

#include <cmath>
#include <numbers>

#include "platform/draw_list.h"
#include "platform/engine.h"
#include "platform/game_object.h"

namespace korvane {

nlohmann::json SpriteRenderer::Dump() const {
  return {{"picture", picture ? nlohmann::json(picture->name) : nlohmann::json(nullptr)},
          {"sortingOrder", sortingOrder},
          {"color", {color.r, color.g, color.b, color.a}}};
}

bool SpriteRenderer::isVisible() const {
  if (!enabled || !picture || !gameObject() || !gameObject()->activeInHierarchy()) return false;
  const Camera& camera = Engine::Get().camera();
  const DrawItem item = SpriteItem(*this, camera);
  // The turned rectangle's bounding box against the screen.
  const double r = item.rotation * std::numbers::pi / 180.0;
  const float c = std::fabs(static_cast<float>(std::cos(r)));
  const float s = std::fabs(static_cast<float>(std::sin(r)));
  const float w = std::fabs(item.width), h = std::fabs(item.height);
  const float halfX = (w * c + h * s) * 0.5f, halfY = (w * s + h * c) * 0.5f;
  return item.x + halfX > 0 && item.x - halfX < camera.pixelWidth() && item.y + halfY > 0 &&
         item.y - halfY < camera.pixelHeight();
}

}  // namespace korvane
