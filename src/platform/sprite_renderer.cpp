#include "platform/sprite_renderer.h"

namespace korvane {

nlohmann::json SpriteRenderer::Dump() const {
  return {{"picture", picture ? nlohmann::json(picture->name) : nlohmann::json(nullptr)},
          {"sortingOrder", sortingOrder},
          {"color", {color.r, color.g, color.b, color.a}}};
}

}  // namespace korvane
