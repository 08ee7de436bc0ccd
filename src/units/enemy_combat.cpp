// Enemy combat and the enemy witch's healing: to be written; until then enemies march only.
#include "units/enemy_controller.h"

namespace korvane {

GameObject* EnemyController::FindPlayer(Vec3, float) { return nullptr; }
void EnemyController::Attack() {}
void EnemyController::CheckDame() {}
void EnemyController::GiveDame() {}
void EnemyController::ContAttack() {}
void EnemyController::CastleTouched(Collider2D*) {}
void EnemyController::FindEnemy() {}
void EnemyController::StartRescure() {}
void EnemyController::Rescure() {}
void EnemyController::Rescure1() {}

}  // namespace korvane
