/*
 * Finds its object's ParticleEffect at creation and polls it each frame; active but no longer
 * playing counts as finished, and switching off prevents a repeat.
 */
#include "battle/effect_destroy.h"

#include "platform/class_builder.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/particles.h"

namespace korvane {

KORVANE_DEFINE_CLASS(EffectDestroy) {}

void EffectDestroy::OnCreate() {
  castleEff = gameObject()->GetComponent<ParticleEffect>();
}

void EffectDestroy::OnFrame() {
  GameObject& effect = *castleEff->gameObject();
  if (effect.activeInHierarchy() && !castleEff->isPlaying()) {
    Engine::Get().time().timeScale = 0;
    effect.SetActive(false);
  }
}

}  // namespace korvane
