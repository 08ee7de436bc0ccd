/*
 * Polls the battle every frame and marks each of three achievements at most once per watch, its
 * flag being set just before Mark. The units are gathered once at the start, so a frame only walks
 * a ready list.
 */
#include "battle/achievement_watch.h"

#include "battle/battle_moments.h"
#include "battle/game_manager.h"
#include "battle/object_pooling.h"
#include "menu/achievements.h"
#include "platform/class_builder.h"
#include "platform/game_object.h"
#include "units/enemy_controller.h"
#include "units/player_controller.h"

namespace korvane {

KORVANE_DEFINE_CLASS(AchievementWatch) {}

// Units that join the pools after this are not watched.
void AchievementWatch::OnStart() {
  const ObjectPooling& pools = *ObjectPooling::instance;
  for (const auto* pool : {&pools.pooledAcher, &pools.pooledSword, &pools.pooledWitch})
    for (const GameObject* o : *pool)
      if (const auto* unit = o->GetComponent<PlayerController>()) units_.push_back(unit);
}

// Without Achievements the flags stay unset, so a later frame can still mark.
void AchievementWatch::OnFrame() {
  Achievements* achievements = Achievements::instance;
  if (!achievements) return;
  const GameManager& gm = *GameManager::instance;
  if (!noLosses_ && gm.win && gm.totalKilled == 0) {
    noLosses_ = true;
    achievements->Mark(kNoLosses);
  }
  if (!merged_)
    for (const PlayerController* unit : units_)
      if (unit->gameObject()->activeInHierarchy() && unit->unitLevel >= kThirdLevel) {
        merged_ = true;
        achievements->Mark(kMerge3);
        break;
      }
  // The boss check is skipped while `moments` is null.
  if (!slain_ && moments)
    for (const EnemyController* boss : moments->bosses())
      if (boss->curretnHealth < 0) {
        slain_ = true;
        achievements->Mark(kBossSlayer);
        break;
      }
}

}  // namespace korvane
