/*
 * Walks the scene's objects, then the boss templates with their children, and sets marks, bar
 * pictures and effect colours from two stored choices. The first walk also records each effect's
 * colours, which later walks restore before hiding anything. That lets ApplySettings run again at
 * any time without losing what it hid.
 */
#include "battle/battle_looks.h"

#include <algorithm>

#include "menu/progress_keys.h"
#include "platform/class_builder.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/particles.h"
#include "platform/settings_store.h"
#include "platform/sprite_renderer.h"
#include "platform/world.h"
#include "units/player_controller.h"

namespace korvane {

KORVANE_DEFINE_CLASS(BattleLooks) {
  KORVANE_METHOD(c, ApplySettings);
}

void BattleLooks::OnStart() {
  ApplySettings();
}

void BattleLooks::ApplySettings() {
  const SettingsStore& store = Engine::Get().store();
  const bool safe = store.GetInt(progress_keys::kColourSafeBars) == 1;
  const bool still = store.GetInt(progress_keys::kFewerEffects) == 1;
  for (GameObject* o : gameObject()->world().objects()) Dress(*o, safe, still);
  for (GameObject* t : templates) DressTree(*t, safe, still);
  gathered_ = true;
}

void BattleLooks::Dress(GameObject& o, bool safe, bool still) {
  if (o.name == kMarkName) o.SetActive(safe);
  // Only the two ally pictures are swapped, so a bar with another fill keeps it.
  if (o.name == PlayerController::kHealthBarName)
    if (auto* fill = o.GetComponent<SpriteRenderer>();
        fill && (fill->picture == allyFill || fill->picture == safeFill))
      fill->picture = safe ? safeFill : allyFill;
  if (auto* fx = o.GetComponent<ParticleEffect>()) {
    auto known = std::find_if(effects_.begin(), effects_.end(),
                              [fx](const Faded& f) { return f.effect == fx; });
    // An effect first met after the gathering walk may be a copy of a template already dressed,
    // with alpha 0. Recording that would make it permanent, so such an effect is left alone.
    if (known == effects_.end() && !gathered_)
      known = effects_.insert(effects_.end(), {fx, fx->startColor, fx->endColor});
    if (known != effects_.end()) {
      fx->startColor = known->start;
      fx->endColor = known->end;
      if (still) fx->startColor.a = fx->endColor.a = 0;
    }
  }
}

void BattleLooks::DressTree(GameObject& o, bool safe, bool still) {
  Dress(o, safe, still);
  for (GameObject* child : o.children()) DressTree(*child, safe, still);
}

}  // namespace korvane
