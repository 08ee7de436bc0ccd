#include "scenes/key_focus_frames.h"

#include <string>

#include "platform/assets.h"
#include "platform/game_object.h"
#include "platform/key_focus.h"
#include "platform/ui_elements.h"
#include "platform/world.h"

namespace korvane {

namespace {

constexpr Color32 kRingColour{255, 206, 64, 255};     // the gold of the mana bar's mark
constexpr Color32 kCursorColour{255, 246, 222, 255};  // cream, over grass and stone alike

// A screen-space root in screen pixels with four edges that take no presses; KeyFocus lays
// them out each frame it shows them.
GameObject* Edges(World& world, Assets& pictures, std::string name, Color32 colour) {
  GameObject* root = world.Create(std::move(name));
  root->SetScreenSpaceRoot(true);
  root->tag = KeyFocus::kFrameTag;
  for (int i = 0; i < 4; ++i) {
    GameObject* edge = world.Create("focusEdge", root);
    edge->tag = KeyFocus::kFrameTag;
    edge->AddComponent<RectTransform>()->size = {0, 0};
    auto* image = edge->AddComponent<Image>();
    image->sprite = pictures.GetPicture("ui_white");
    image->color = colour;
    image->raycastTarget = false;
  }
  root->SetActive(false);
  return root;
}

}  // namespace

void BuildKeyFocus(World& world, Assets& pictures, bool withCursor) {
  auto* focus = world.Create("KeyFocus")->AddComponent<KeyFocus>();
  focus->ring = Edges(world, pictures, "focusRing", kRingColour);
  if (withCursor) focus->cursor = Edges(world, pictures, "keyCursor", kCursorColour);
}

}  // namespace korvane
