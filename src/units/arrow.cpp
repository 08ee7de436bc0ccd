/*
 * Carries an archer's shot from launch to hit. The angle is taken once at activation and reapplied
 * each frame, while OnTriggerEnter turns the first enemy contact into lost health and switches the
 * object off for reuse. Nothing here changes the arrow's position.
 */
#include "units/arrow.h"

#include "battle/game_manager.h"
#include "battle/mediate.h"
#include "platform/check.h"
#include "platform/class_builder.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/layers.h"
#include "platform/physics2d.h"
#include "platform/sprite_renderer.h"
#include "presentation/game_audio.h"
#include "units/enemy_controller.h"
#include "units/player_controller.h"

namespace korvane {

KORVANE_DEFINE_CLASS(Arrow) {
  KORVANE_FIELD(c, spr);
  KORVANE_FIELD(c, angle);
  KORVANE_FIELD(c, arrowLevel);
  KORVANE_FIELD(c, dame);
  KORVANE_FIELD(c, parent);
}

void Arrow::OnCreate() {
  spr = KORVANE_FOUND(gameObject()->GetComponent<SpriteRenderer>(),
                      "give the arrow a SpriteRenderer: it flies until it leaves the screen");
}

// Mediate::angles is shared, so it must hold this shot's angle before the arrow is switched on; a
// later change to it does not turn an arrow already in flight.
void Arrow::OnActivate() {
  angle = Mediate::angles;
}

void Arrow::OnFrame() {
  if (!spr->isVisible()) gameObject()->SetActive(false);
  gameObject()->SetRotation(angle);
}

// The damage follows the upgrade level of the archer that fired, even after it has fallen.
void Arrow::OnTriggerEnter(Collider2D* other) {
  GameObject& hit = *other->gameObject();
  auto* enemy = hit.GetComponent<EnemyController>();
  // Both the layer and the component must match; after any other contact the arrow flies on.
  if (hit.layer != kLayerEnemy || !enemy) return;
  Audio& audio = *Audio::instance;
  audio.PlayOneShot(audio.archerClip, 1);
  const GameObject* archer =
      KORVANE_FOUND(parent, "set the arrow's parent to the archer that fires it before it flies");
  const int level = KORVANE_FOUND(archer->GetComponent<PlayerController>(),
                                  "fire arrows only from an object with a PlayerController")
                        ->archerDameLevel;
  // Only health changes here; the enemy's own OnFrame starts its death once the value is below 0.
  enemy->curretnHealth =
      enemy->curretnHealth - GameManager::instance->archerDame[static_cast<size_t>(level)];
  gameObject()->SetActive(false);
}

}  // namespace korvane
