#pragma once
// A sprite on a scene object: drawn at the object's world transform, so the sign of the
// horizontal scale mirrors it (facing). Larger sorting orders are drawn later (in front).
#include "platform/component.h"
#include "platform/game_object.h"
#include "platform/math.h"
#include "platform/picture.h"
#include "platform/state_fields.h"

namespace korvane {

class Camera;
struct DrawItem;

// Art is drawn at 100 pixels per world unit: a picture 100 px wide is 1 unit wide at scale 1.
inline constexpr float kArtPixelsPerUnit = 100;

class SpriteRenderer : public ComponentT<SpriteRenderer> {
 public:
  const Picture* picture = nullptr;
  Color32 color;
  int sortingOrder = 0;
  bool enabled = true;

  std::string_view TypeName() const override { return "SpriteRenderer"; }
  KORVANE_TELLS_STATE
  bool isVisible() const;  // drawn this frame and on screen for the main camera

 private:
  friend DrawItem SpriteItem(const SpriteRenderer& sprite, const Camera& camera);
  TurnCache turn_;  // of its world rotation
};

}  // namespace korvane
