// The fighting side of an enemy: the search that claims one free player unit, the choice
// between striking and moving, the blows on that unit and on the castle, the castle's fall,
// and the pause after a lost target.
#include <string>

#include "battle/castle.h"
#include "battle/game_manager.h"
#include "battle/ui_manager.h"
#include "menu/progress_keys.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/layers.h"
#include "platform/physics2d.h"
#include "platform/settings_store.h"
#include "platform/ui_elements.h"
#include "presentation/game_audio.h"
#include "units/enemy_controller.h"
#include "units/player_controller.h"

namespace korvane {

namespace {

constexpr float kSearchRadius = 5;
constexpr float kReach = 1;           // a blow lands only below this distance
constexpr float kWanderPause = 3;     // seconds of wandering after a lost target
constexpr float kSearchAgain = 1.5f;  // the search's period once a target was lost

// The target has died or left the field: wander, then search again. The claim on it stays
// until this enemy's DisAppear.
void LoseTarget(EnemyController& e) {
  e.PlayMove();
  e.FaceLeft();
  e.attack = false;
  e.randomMove = true;
  e.Invoke(KORVANE_METHOD_NAME(EnemyController::ContAttack), kWanderPause);
}

}  // namespace

// A unit is claimed by one enemy at a time. Anything else on the layer is passed over.
GameObject* EnemyController::FindPlayer(Vec3 center, float radius) {
  static constexpr int kArcherMask = LayerMask({kLayerArcher});
  Engine::Get().physics().OverlapCircleAll({center.x, center.y}, radius, kArcherMask, hitCol);
  for (Collider2D* c : hitCol) {
    auto* unit = c->gameObject()->GetComponent<PlayerController>();
    if (!unit || unit->beingAttack) continue;
    unit->beingAttack = true;
    targetName = c->gameObject()->name;
    return c->gameObject();
  }
  return nullptr;
}

void EnemyController::Attack() {
  target = FindPlayer(gameObject()->position(), kSearchRadius);
  if (!target) {
    attack = false;
    return;
  }
  CancelInvoke(KORVANE_METHOD_NAME(EnemyController::Attack));
  attack = true;
}

// The chase lands exactly on target x ± 0.75, so only that spot counts as striking.
void EnemyController::CheckDame() {
  if (!target) return;
  const float x = gameObject()->position().x;
  const float tx = target->position().x;
  if (x != tx + kStrikeOffset && x != tx - kStrikeOffset) {
    PlayMove();
    return;
  }
  if (target->activeInHierarchy())
    PlayAttack();
  else
    LoseTarget(*this);
}

void EnemyController::GiveDame() {
  Engine& engine = Engine::Get();
  Audio& audio = *Audio::instance;
  audio.PlayOneShot(audio.swordClip, engine.random().Range(0, 4));

  if (target) {
    const Vec3 p = gameObject()->position();
    const Vec3 t = target->position();
    if (p.x > t.x)
      FaceLeft();
    else
      FaceRight();
    PlayerController& unit = *target->GetComponent<PlayerController>();
    if (unit.currentHealth > 0 && Distance(p, t) < kReach)
      unit.currentHealth = unit.currentHealth - (index == kBoss ? kBossBlow : kBlow);
    // A player unit is dead at 0.
    if (unit.currentHealth <= 0) LoseTarget(*this);
  }

  // The castle falls once: an enemy still holding it after the fall lets it go unstruck.
  if (castle && !castle->activeInHierarchy()) castle = nullptr;
  if (castle) {
    GameManager& gm = *GameManager::instance;
    Castle& keep = *Castle::instance;
    keep.health = keep.health - kBlow;
    const int level = progress_keys::UpgradeLevel(engine.store(), progress_keys::kCastleUpgrade);
    UIManager::instance->castleHealthBar->fillAmount =
        keep.health / gm.castleHp[static_cast<size_t>(level)];
    // The castle stands at 0; it falls only below.
    if (keep.health < 0) {
      audio.PlayOneShot(audio.finishClip, 0);
      UIManager::instance->SetLoseNotice();
      gm.finishGameNotice->SetActive(true);
      castle->SetActive(false);
      castle = nullptr;
      for (GameObject* effect : gm.castleDestroyEff) effect->SetActive(true);
    }
  }
}

void EnemyController::ContAttack() {
  randomMove = false;
  InvokeRepeating(KORVANE_METHOD_NAME(EnemyController::Attack), 0, kSearchAgain);
}

// Called on every physics step of the overlap; the enemy witch is engaged here too.
void EnemyController::CastleTouched(Collider2D* other) {
  if (other->gameObject()->tag != Castle::kTag) return;
  CancelInvoke(KORVANE_METHOD_NAME(EnemyController::Attack));
  castle = other->gameObject();
  attack = true;
  if (!isDie) PlayAttack();
}

}  // namespace korvane
