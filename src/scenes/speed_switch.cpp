// The 1x/2x switch on the battle HUD's canvas, laid out by content/battle/speed_switch.json.
#include "battle/speed_switch.h"

#include "platform/content_reader.h"
#include "platform/game_object.h"
#include "platform/ui_elements.h"
#include "platform/ui_events.h"
#include "platform/world.h"
#include "scenes/battle_scene.h"
#include "scenes/menu_scene.h"

namespace korvane {

namespace {

// Reads a two-number entry as x and y.
Vec2 Pair(const ContentReader& entry, std::string_view key) {
  const ContentReader v = entry.Array(key, 2);
  return {v.At(0).AsFloat(), v.At(1).AsFloat()};
}

// Placed by its entry: `anchor` a fraction of the parent's rectangle, `at` pixels from it.
GameObject* Place(World& world, const ContentReader& entry, const char* name, GameObject* parent) {
  GameObject* obj = world.Create(name, parent);
  auto* rect = obj->AddComponent<RectTransform>();
  rect->size = Pair(entry, "size");
  // The parent must already have a RectTransform, as the pointer is used unchecked. The button
  // gets its own here before the label is placed in it.
  const RectTransform& outer = *parent->GetComponent<RectTransform>();
  const Vec2 anchor = Pair(entry, "anchor"), at = Pair(entry, "at");
  // Measured from the parent's pivot. In a parent 1280 wide with its pivot at 0.5, an anchor of 1
  // and an offset of -100 give (1 - 0.5) * 1280 - 100 = 540, which is 100 short of the right edge.
  obj->SetLocalPosition({(anchor.x - outer.pivot.x) * outer.size.x + at.x,
                         (anchor.y - outer.pivot.y) * outer.size.y + at.y, 0});
  return obj;
}

}  // namespace

void BuildSpeedSwitch(BattleScene& s) {
  const ContentDocument doc = s.content->Open("battle/speed_switch.json");
  const ContentReader layout = doc.root();
  World& world = *s.world;
  const ContentReader entry = layout.Object("speedSwitch");
  GameObject* button = Place(world, entry, "speedSwitch", s.canvas);
  button->AddComponent<Image>()->sprite = s.engine->assets().GetPicture(entry.String("picture", 1));
  auto* speed = button->AddComponent<SpeedSwitch>();
  // Calls Toggle on the button's own object, where the SpeedSwitch was just added.
  button->AddComponent<Button>()->onClick.push_back({button, "Toggle", 0});
  const ContentReader labelEntry = layout.Object("speedLabel");
  // A child of the button, so its anchor is a fraction of the button's rectangle, not of the
  // canvas.
  auto* label = Place(world, labelEntry, "speedLabel", button)->AddComponent<Text>();
  label->fontSize = labelEntry.Float("fontSize", 1);
  label->bold = true;
  label->outline = kTextOutline;
  // No text is set here; the switch holds the label instead.
  speed->label = label;
}

}  // namespace korvane
