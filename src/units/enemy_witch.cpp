// The enemy witch's healing: the search for a wounded goblin or shieldman, the start of her
// casting, and the spell that adds a share of the ally's own health. Her steps and the
// shared effect's return home are in her frame step (enemy_controller.cpp).
#include <vector>

#include "battle/game_manager.h"
#include "battle/object_pooling.h"
#include "platform/animator.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/particles.h"
#include "presentation/game_audio.h"
#include "units/enemy_controller.h"

namespace korvane {

namespace {

constexpr float kCastDelay = 2;  // seconds from a find to casting mode

bool Wounded(const EnemyController& ally) {
  return ally.curretnHealth < ally.rootHealth;
}

}  // namespace

// Every wounded ally found asks for its own "StartRescure"; the last one in the list is kept.
void EnemyController::FindEnemy() {
  const ObjectPooling& pools = *ObjectPooling::instance;
  const auto scan = [this](const std::vector<GameObject*>& pool) {
    for (GameObject* ally : pool) {
      if (!ally->activeInHierarchy() || !Wounded(*ally->GetComponent<EnemyController>())) continue;
      Invoke(KORVANE_METHOD_NAME(EnemyController::StartRescure), kCastDelay);
      rescureTarget = ally;
    }
  };
  scan(pools.pooledGoblin);
  if (!rescureTarget) scan(pools.pooledSheildman);
}

void EnemyController::StartRescure() {
  rescure = true;
}

void EnemyController::Rescure() {
  if (rescureTarget) {
    const float x = gameObject()->position().x;
    const float tx = rescureTarget->position().x;
    if (tx > x)
      FaceRight();
    else if (tx < x)
      FaceLeft();
  }
  anim->Play(StateName(kEnemyWitch, Act::Spell));
}

// The heal is a share of the health the ally has, so a dying ally below 0 sinks further.
void EnemyController::Rescure1() {
  if (!rescureTarget) return;
  Audio& audio = *Audio::instance;
  audio.PlayOneShot(audio.witchClip, 1);
  EnemyController& ally = *rescureTarget->GetComponent<EnemyController>();
  if (!Wounded(ally)) return;
  GameObject& effect = *GameManager::instance->witchEffEnemy->gameObject();
  effect.SetPosition(gameObject()->position());
  effect.SetParent(rescureTarget);
  effect.SetActive(true);
  const float h = ally.curretnHealth;
  ally.curretnHealth = h + h * rescurePercent;
}

}  // namespace korvane
