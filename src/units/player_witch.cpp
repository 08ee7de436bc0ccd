// The witch heals wounded archers and swordsmen anywhere on the field; she never fights and
// never walks on her own.
#include "battle/game_manager.h"
#include "battle/object_pooling.h"
#include "platform/animator.h"
#include "platform/game_object.h"
#include "platform/particles.h"
#include "presentation/game_audio.h"
#include "units/player_controller.h"

namespace korvane {

namespace {

// The last wounded unit of the pool in list order, or `current` when none is wounded.
GameObject* LastWounded(const std::vector<GameObject*>& pool, GameObject* current) {
  for (GameObject* o : pool) {
    const PlayerController& unit = *o->GetComponent<PlayerController>();
    if (o->activeInHierarchy() && unit.currentHealth < unit.rootHealth) current = o;
  }
  return current;
}

}  // namespace

// The ally is never cleared: once any has been found, swordsmen are no longer looked at.
void PlayerController::LocatePlayer() {
  anim->Play(IdleState());
  const ObjectPooling& pools = *ObjectPooling::instance;
  rescureTarget = LastWounded(pools.pooledAcher, rescureTarget);
  if (!rescureTarget) rescureTarget = LastWounded(pools.pooledSword, rescureTarget);
  if (!rescureTarget) RandomMove();
}

void PlayerController::PlayRescure() {
  if (!rescureTarget) return;
  const PlayerController& ally = *rescureTarget->GetComponent<PlayerController>();
  if (ally.currentHealth < ally.rootHealth) anim->Play(ActionState());
}

void PlayerController::Rescure() {
  if (!rescureTarget || rescureTarget->name == "Witch(Clone)") return;
  Audio& audio = *Audio::instance;
  audio.PlayOneShot(audio.witchClip, 0);
  GameObject& self = *gameObject();
  Face(self.position().x <= rescureTarget->position().x);
  PlayerController& ally = *rescureTarget->GetComponent<PlayerController>();
  if (ally.currentHealth > 0 && ally.currentHealth < ally.rootHealth) {
    GameManager& gm = *GameManager::instance;
    GameObject* effect = gm.witchEff->gameObject();
    effect->SetParent(&self);
    effect->SetPosition(self.position());
    effect->SetActive(true);
    // A share of the current health, not of the full health, and never capped.
    ally.currentHealth =
        ally.currentHealth +
        ally.currentHealth * gm.wizadRescurePercent[static_cast<size_t>(witchRescureLevel)];
  } else {
    anim->Play(IdleState());
  }
}

}  // namespace korvane
