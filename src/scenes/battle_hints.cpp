// What the battle shows beside the rules of a drop (battle/drop_hint.h): the field's veil and
// edges while a card is held, each card's mana cost, and the refusal notice.
#include <string>

#include "battle/drop_hint.h"
#include "battle/unit_manager.h"
#include "scenes/battle_parts.h"

namespace korvane {

namespace {

constexpr Color32 kEdgeColour{255, 255, 255, 220};

// The field's four edges, inside its rectangle, taking no touch.
GameObject* FieldOutline(World& world, Assets& pictures, GameObject* field, float edge) {
  GameObject* outline = world.Create("fieldOutline", field);
  outline->AddComponent<RectTransform>()->size = {0, 0};
  const Vec2 size = field->GetComponent<RectTransform>()->size;
  const struct {
    Vec2 at, size;
  } sides[] = {{{size.x / 2, edge / 2}, {size.x, edge}},
               {{size.x / 2, size.y - edge / 2}, {size.x, edge}},
               {{edge / 2, size.y / 2}, {edge, size.y}},
               {{size.x - edge / 2, size.y / 2}, {edge, size.y}}};
  for (const auto& side : sides) {
    GameObject* o = world.Create("fieldEdge", outline);
    o->AddComponent<RectTransform>()->size = side.size;
    // The outline's own rectangle is a point at the field's pivot, its bottom left.
    o->SetLocalPosition({side.at.x, side.at.y, 0});
    auto* image = o->AddComponent<Image>();
    image->sprite = pictures.GetPicture("ui_white");
    image->color = kEdgeColour;
    image->raycastTarget = false;
  }
  return outline;
}

}  // namespace

void BuildDropHints(BattleScene& s, Hud& hud, Assets& pictures) {
  World& world = *s.world;
  GameObject* holder = world.Create("DropHint");
  auto* hint = holder->AddComponent<DropHint>();
  hint->canvas = s.canvas;
  hint->field = s.field->GetComponent<Image>();
  hint->outline =
      FieldOutline(world, pictures, s.field, hud.layout().Object("field").Float("edge", 0));
  for (UnitManager* icon : s.icons) {
    Image* badge = hud.ImageElement("costBadge", icon->gameObject());
    badge->raycastTarget = false;
    hint->icons.push_back(icon);
    hint->costs.push_back(hud.TextElement("costText", badge->gameObject()));
  }
  Image* plate = hud.ImageElement("refusal", s.canvas);
  plate->raycastTarget = false;
  hint->notice = plate->gameObject();
  hint->noticeText = hud.TextElement("refusalText", hint->notice);
}

}  // namespace korvane
