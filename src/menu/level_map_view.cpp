#include "menu/level_map_view.h"

#include <algorithm>

#include "menu/menu.h"
#include "menu/progress_keys.h"
#include "platform/class_builder.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/settings_store.h"
#include "platform/ui_elements.h"
#include "platform/ui_events.h"

namespace korvane {

KORVANE_DEFINE_CLASS(LevelMapView) {
  // The builder sets its references once and nothing copies it, so the table names no field:
  // each named field costs the browser's download over a kilobyte.
}

namespace {
// Shares of the view's width one wheel notch and one arrow key move the map by.
constexpr float kNotchShare = 0.125f;
constexpr float kKeyShare = 0.25f;

float CentreX(const GameObject* o) {
  float l, b, r, t;
  o->GetComponent<RectTransform>()->ScreenRect(l, b, r, t);
  return (l + r) / 2;
}
}  // namespace

int LevelMapView::newestOpen() const {
  const int stored = Engine::Get().store().GetInt(progress_keys::kLevel);
  return std::clamp(stored, 0, static_cast<int>(menu->towerLevel.size()) - 1);
}

void LevelMapView::OnActivate() {
  Mark();
  Focus(focus >= 0 ? focus : newestOpen());
  focus = -1;
}

// Levels below the stored "level" are won, that one is the newest open, the rest are locked;
// once the last level is won there is no current one.
void LevelMapView::Mark() {
  const int stored = Engine::Get().store().GetInt(progress_keys::kLevel);
  for (int i = 0; i < static_cast<int>(menu->towerLevel.size()); ++i) {
    menu->towerLevel[i]->GetComponent<Image>()->sprite = i == stored ? currentMarker : openMarker;
    lockedStones[i]->SetActive(i > stored);
  }
}

void LevelMapView::Focus(int level) {
  if (level < 0 || level >= static_cast<int>(lockedStones.size())) return;
  scroll->ScrollBy({CentreX(scroll->gameObject()) - CentreX(lockedStones[level]), 0});
}

// Only while the map is in front: a briefing holds it still, and panels lie over it.
void LevelMapView::OnFrame() {
  if (!scroll->enabled || menu->transparentPanel->activeSelf() || menu->creditPanel->activeSelf() ||
      (over && over->activeSelf()))
    return;
  const Input& input = Engine::Get().input();
  // Towards the later levels: the wheel turned down or to the right, the right arrow.
  float toward = (input.wheel().x - input.wheel().y) * kNotchShare;
  if (input.KeyWentDown("right")) toward += kKeyShare;
  if (input.KeyWentDown("left")) toward -= kKeyShare;
  if (toward == 0) return;
  float l, b, r, t;
  scroll->gameObject()->GetComponent<RectTransform>()->ScreenRect(l, b, r, t);
  scroll->ScrollBy({-toward * (r - l), 0});
}

}  // namespace korvane
