/*
 * Tells a sprite's fields to dumps and replay hashes through one template, and tests its screen
 * rectangle against the camera's pixels.
 */
#include "platform/sprite_renderer.h"

#include <cmath>

#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/host/draw_list.h"
#include "platform/state_hasher.h"

namespace korvane {

template <class F>
void SpriteRenderer::Tell(F& out) const {
  // The hash leaves these names out, so reordering the three lines changes it.
  out.Name("picture", picture ? &picture->name : nullptr);
  out.Int("sortingOrder", sortingOrder);
  out.Colour("color", color);
}

KORVANE_DEFINE_TELLS_STATE(SpriteRenderer)

bool SpriteRenderer::isVisible() const {
  if (!enabled || !picture || !gameObject() || !gameObject()->activeInHierarchy()) return false;
  const Camera& camera = Engine::Get().camera();
  const DrawItem item = SpriteItem(*this, camera);
  // The turned rectangle's bounding box against the screen.
  float c, s;
  turn_.CosSin(item.rotation, c, s);
  c = std::fabs(c);
  s = std::fabs(s);
  const float w = std::fabs(item.width), h = std::fabs(item.height);
  // A 100 by 20 item turned 90 degrees has c = 0 and s = 1, so halfX is 10 and halfY 50.
  const float halfX = (w * c + h * s) * 0.5f, halfY = (w * s + h * c) * 0.5f;
  return item.x + halfX > 0 && item.x - halfX < camera.pixelWidth() && item.y + halfY > 0 &&
         item.y - halfY < camera.pixelHeight();
}

}  // namespace korvane
