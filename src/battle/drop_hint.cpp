/*
 * Watches the drag from outside, once a frame. When a card is first seen held, the counters and
 * the icon row are noted; when it is let go, they are compared with the present, and only an
 * unchanged battle leads to a reason being shown. With no card held, presses are checked against
 * blacked-out cards instead. Every reason goes through Show, which starts the countdown that
 * OnFrame fades and ends.
 */
#include "battle/drop_hint.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "battle/drag_handeler.h"
#include "battle/game_manager.h"
#include "battle/slot.h"
#include "battle/ui_manager.h"
#include "battle/unit_manager.h"
#include "platform/class_builder.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/input.h"
#include "platform/ui_elements.h"
#include "platform/ui_events.h"
#include "platform/words.h"

namespace korvane {

KORVANE_DEFINE_CLASS(DropHint) {
  KORVANE_FIELD(c, shownFor);
}

namespace {

Image& ImageOf(const UnitManager& icon) {
  return *icon.gameObject()->GetComponent<Image>();
}

// An object counts as within itself, and a null object is within nothing.
bool Within(const GameObject* o, const GameObject* ancestor) {
  for (; o; o = o->parent())
    if (o == ancestor) return true;
  return false;
}

}  // namespace

// The cost is a share of the bar, shown out of the bar's 100.
void DropHint::OnStart() {
  const GameManager& gm = *GameManager::instance;
  const float cost = gm.fillMinused[static_cast<size_t>(UIManager::instance->fillSpeedIndex)];
  // A cost of 0.25 is shown as 25; rounding keeps a share such as 0.29 from losing a point to
  // float error.
  const std::string shown = std::to_string(std::lround(cost * 100));
  for (Text* text : costs) text->text = shown;
  row_.reserve(icons.size());
  noticeText->text.reserve(96);  // any reason, so that a refusal allocates nothing
  notice->SetActive(false);
  outline->SetActive(false);
}

void DropHint::OnFrame() {
  const Input& input = Engine::Get().input();
  const Vec2 pointer = input.pointerPosition();
  GameObject* held = DragHandeler::itemBeingDragged;
  field->color.a = held ? kFieldAlpha : 0;
  if (outline->activeSelf() != (held != nullptr)) outline->SetActive(held != nullptr);
  // Noted once per hold. Doing it on each frame would overwrite the state that the release is
  // compared with.
  if (held && !watching_) {
    const GameManager& gm = *GameManager::instance;
    watching_ = true;
    dragged_ = held;
    unitInBattle_ = gm.unitInBattle;
    totalUnit_ = gm.totalUnit;
    row_.clear();
    for (const UnitManager* icon : icons) row_.push_back({ImageOf(*icon).sprite, icon->unitLevel});
  } else if (!held && watching_) {
    watching_ = false;
    // A lost touch ends the drag with no release, and so with nothing to explain.
    if (input.pointerWentUp() && !IconsChanged()) Explain(pointer.x, pointer.y);
  } else if (!held) {
    WatchPresses();
  }

  if (shownFor == 0) return;
  --shownFor;
  // The fade lasts 84 / 4 = 21 frames. Until then min() holds alpha at 255; with 10 frames left it
  // is 255 * 10 / 21 = 121.
  const int fade = kShownFrames / 4;
  const auto alpha = static_cast<std::uint8_t>(255 * std::min(shownFor, fade) / fade);
  notice->GetComponent<Image>()->color.a = alpha;
  noticeText->color.a = alpha;
  noticeText->outline.a = alpha;
  if (shownFor == 0) notice->SetActive(false);
}

// Tells whether the drop did anything, from the two counters and each card's picture and level.
// row_ is filled from icons in the same order, so the list must not change while a card is held.
bool DropHint::IconsChanged() const {
  const GameManager& gm = *GameManager::instance;
  if (gm.unitInBattle != unitInBattle_ || gm.totalUnit != totalUnit_) return true;
  for (size_t i = 0; i < icons.size(); ++i)
    if (ImageOf(*icons[i]).sprite != row_[i].picture || icons[i]->unitLevel != row_[i].unitLevel)
      return true;
  return false;
}

// Why a release changed nothing, in the order the drop tests it.
void DropHint::Explain(float screenX, float screenY) {
  if (Slot::OnField({screenX, screenY})) {
    const GameManager& gm = *GameManager::instance;
    // The full army is named first even when the reserve is empty too. With neither limit reached,
    // nothing is shown.
    if (gm.unitInBattle >= gm.level().unitPerLevel)
      Show(kArmyFull, screenX, screenY);
    else if (gm.totalUnit < 1)
      Show(kNoReserve, screenX, screenY);
    return;
  }
  Engine& engine = Engine::Get();
  // A card let go over its own place was only put back.
  if (Within(engine.ui().HitTest({screenX, screenY}, engine.world()), dragged_->parent())) return;
  Show(kOffField, screenX, screenY);
}

// A blacked-out card takes no touch, so the press lands on the frame of its place.
void DropHint::WatchPresses() {
  const Input& input = Engine::Get().input();
  if (!input.pointerWentDown()) return;
  Engine& engine = Engine::Get();
  const Vec2 at = input.pointerPosition();
  const GameObject* hit = engine.ui().HitTest(at, engine.world());
  for (const UnitManager* icon : icons) {
    const Image& image = ImageOf(*icon);
    const GameObject* place = icon->gameObject()->parent();
    // A card that still takes touches can be lifted, so it needs no reason. The press counts when
    // it hits the card's place or a direct child of it.
    if (image.raycastTarget || !hit || (hit != place && hit->parent() != place)) continue;
    float left = 0, bottom = 0, right = 0, top = 0;
    icon->gameObject()->GetComponent<RectTransform>()->ScreenRect(left, bottom, right, top);
    // The notice is anchored to the middle of the card's top edge, not to the finger.
    Show(kNoMana, (left + right) / 2, top);
    return;
  }
}

// Above the point, kept whole on the screen.
void DropHint::Show(const char* reason, float screenX, float screenY) {
  noticeText->text.assign(Engine::Get().words().Text(reason));
  // Screen pixels divided by the canvas scale give canvas units, in which the plate's size and
  // position are measured.
  const float scale = canvas->localScale().x;
  const Vec2 size = notice->GetComponent<RectTransform>()->size;
  const Vec2 screen = canvas->GetComponent<RectTransform>()->size;
  const float margin = 12;
  // The plate is placed by its centre, so half its width plus the margin is the least x. At scale
  // 2, a plate 200 wide and a point at 100 give 50, raised to 112. The canvas must be larger than
  // the plate and both margins, or the clamp's bounds would cross.
  const float x = std::clamp(screenX / scale, size.x / 2 + margin, screen.x - size.x / 2 - margin);
  const float y =
      std::clamp(screenY / scale + 60, size.y / 2 + margin, screen.y - size.y / 2 - margin);
  notice->SetLocalPosition({x, y, 0});
  // A notice still fading from an earlier reason has low alpha, so all three parts are made opaque
  // again.
  notice->GetComponent<Image>()->color.a = 255;
  noticeText->color.a = 255;
  noticeText->outline.a = 255;
  notice->SetActive(true);
  shownFor = kShownFrames;
}

}  // namespace korvane
