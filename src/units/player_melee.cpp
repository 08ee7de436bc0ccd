// The melee cycle of swordsmen and heroes: a search every 1.5 s, the choice between moving
// and striking 0.1 s later, and the blow the attack animation deals.
#include "battle/game_manager.h"
#include "battle/object_pooling.h"
#include "platform/animator.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "presentation/game_audio.h"
#include "units/enemy_controller.h"
#include "units/player_controller.h"

namespace korvane {

void PlayerController::LocateEnemy() {
  if (beingAttack) {
    // Bosses are not in the registry: a unit held by one keeps the target it had.
    for (GameObject* e : ObjectPooling::instance->enemy)
      if (e->activeInHierarchy() &&
          e->GetComponent<EnemyController>()->targetName == gameObject()->name)
        attackTarget = e;
    return;
  }
  const Vec3 p = gameObject()->position();
  attackTarget = FindEnemy(p, kSearchRadius);
  if (!attackTarget) return;
  if (attackTarget->GetComponent<EnemyController>()->index == EnemyController::kEnemyWitch)
    Invoke(KORVANE_METHOD_NAME(PlayerController::AttackWitch), 2);
  const Vec3 t = attackTarget->position();
  if (Distance(p, t) >= shootRange) {
    RandomMove();
    return;
  }
  anim->Play(MoveState());
  FaceTarget(t);
}

// The approach stops exactly on target x ± 0.75, so only that spot counts as striking.
void PlayerController::PlayAttack() {
  if (!attackTarget) return;
  const float x = gameObject()->position().x;
  const float tx = attackTarget->position().x;
  const bool striking = x == tx + kStrikeOffset || x == tx - kStrikeOffset;
  anim->Play(striking && attackTarget->activeInHierarchy() ? ActionState() : MoveState());
}

void PlayerController::GiveDame() {
  Audio& audio = *Audio::instance;
  audio.PlayOneShot(audio.swordClip, Engine::Get().random().Range(0, 4));
  if (!attackTarget) return;
  const Vec3 p = gameObject()->position();
  const Vec3 t = attackTarget->position();
  Face(p.x <= t.x);
  EnemyController& enemy = *attackTarget->GetComponent<EnemyController>();
  if (enemy.curretnHealth > 0) {
    if (Distance(p, t) < kReach) {
      const float blow =
          IsHero() ? kHeroBlow
                   : GameManager::instance->swordDame[static_cast<size_t>(swordDameLevel)];
      enemy.curretnHealth = enemy.curretnHealth - blow;
    }
  } else {
    anim->Play(IdleState());
  }
}

// Tests the target of the moment, which may no longer be the witch that started the call.
void PlayerController::AttackWitch() {
  if (!attackTarget) return;
  auto& enemy = *attackTarget->GetComponent<EnemyController>();
  if (enemy.index == EnemyController::kEnemyWitch) enemy.witchIsAttack = true;
}

void PlayerController::ContAttack() {
  InvokeRepeating(KORVANE_METHOD_NAME(PlayerController::LocateEnemy), 0, kPeriod);
}

}  // namespace korvane
