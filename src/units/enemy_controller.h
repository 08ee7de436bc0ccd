#pragma once
// One behaviour drives every enemy: goblins (index 0), skeleton shieldmen (1), enemy witches
// (2) and bosses (3). It starts a unit when it is switched on, moves it every frame (march,
// chase, wander, the witch's steps), keeps its health bar and drawing order current, and at
// the end of its death state counts the kill in DisAppear, which advances waves and wins.
// Combat (target search, blows, the castle) and the witch's healing live in enemy_combat.cpp.
#include <string>
#include <vector>

#include "platform/behaviour.h"
#include "platform/math.h"
#include "platform/physics2d.h"

namespace korvane {

class Animator;
class Collider2D;
class GameObject;
class SpriteRenderer;

class EnemyController : public Behaviour {
  KORVANE_CLASS(EnemyController)
 public:
  static constexpr int kGoblin = 0, kSheildman = 1, kEnemyWitch = 2, kBoss = 3;
  static constexpr float kMarchStep = 0.009f;            // world units per frame
  static constexpr float kCastStep = 0.00035f;           // a casting witch's creep per frame
  static constexpr float kWanderDrift = 0.0009f;         // per half-step
  static constexpr float kChaseSpeed = 0.5f;             // world units per second
  static constexpr float kStrikeOffset = 0.75f;          // the striking spot beside the target
  static constexpr float kHealth = 1, kBossHealth = 10;  // full health, as a unit is switched on
  static constexpr float kBlow = 0.05f;     // a blow on a unit, and any kind's on the castle
  static constexpr float kBossBlow = 0.3f;  // a boss's blow on a unit

  // What an enemy does, each shown by an animator state of its own; only the witch casts.
  enum class Act { Move, Attack, Die, Spell };
  // The state that shows `act` for the kind `index`: "enemy" + index + act ("enemy2spell") for
  // the one-picture kinds, their rig's names ("walk", "attack1", "death" or "die") for the
  // rigged ones, which cast nothing.
  static std::string StateName(int index, Act act);

  static EnemyController* instance;

  int index = 0;
  Animator* anim = nullptr;
  SpriteRenderer* spr = nullptr;
  OverlapResults hitCol;
  GameObject* target = nullptr;
  GameObject* healthBar = nullptr;
  float rootHealth = 1;
  float curretnHealth = 1;
  bool isDie = false;
  bool skeletonDie = false;
  float attackRange = 1;
  bool attack = false;
  bool randomMove = false;
  bool rescure = false;
  std::string targetName;
  float rescurePercent = 0;
  int randomDir = 0;
  GameObject* getHitObj = nullptr;
  GameObject* castle = nullptr;
  GameObject* rescureTarget = nullptr;
  bool witchIsAttack = false;
  SpriteRenderer* shadowSpr = nullptr;
  GameObject* hip = nullptr;
  GameObject* body = nullptr;
  GameObject* armR = nullptr;
  GameObject* sword = nullptr;
  GameObject* armL = nullptr;
  GameObject* sheild = nullptr;
  GameObject* head = nullptr;
  GameObject* headAlive = nullptr;
  GameObject* legL = nullptr;
  GameObject* legR = nullptr;
  SpriteRenderer* bodySpr = nullptr;
  SpriteRenderer* handRSpr = nullptr;
  SpriteRenderer* swordSpr = nullptr;
  SpriteRenderer* handLSpr = nullptr;
  SpriteRenderer* sheildSpr = nullptr;
  SpriteRenderer* healdSpr = nullptr;
  SpriteRenderer* eyeLSpr = nullptr;
  SpriteRenderer* legLSpr = nullptr;
  SpriteRenderer* legRSpr = nullptr;
  SpriteRenderer* Club = nullptr;
  SpriteRenderer* jaw = nullptr;
  SpriteRenderer* eyeAngry = nullptr;
  SpriteRenderer* eyeDead = nullptr;
  SpriteRenderer* skirt = nullptr;
  SpriteRenderer* skirtUpper = nullptr;

  EnemyController() = default;
  EnemyController(const EnemyController&) = default;
  ~EnemyController() override;

  void OnCreate() override;
  void OnActivate() override;
  void OnDeactivate() override;
  void OnFrame() override;
  void OnTriggerEnter(Collider2D* other) override;
  void OnTriggerStay(Collider2D* other) override;

  void DisAppear();  // end of the death state: count the kill, back to the pool

  // Combat (enemy_combat.cpp).
  GameObject* FindPlayer(Vec3 center, float radius);
  void Attack();
  void CheckDame();
  void GiveDame();
  void ContAttack();
  void CastleTouched(Collider2D* other);  // the trigger callback's castle check
  // The enemy witch (enemy_combat.cpp).
  void FindEnemy();
  void StartRescure();
  void Rescure();
  void Rescure1();

  // States and facing of this unit's kind.
  void PlayMove();
  void PlayAttack();
  void PlayDeath();
  void FaceLeft();
  void FaceRight();

 private:
  void RestPose();
  void Move();
  void Chase();
  void Wander();
  void SortDrawing();

  // State names of this kind, made once so the frame step builds no strings.
  std::string moveState_, attackState_, deathState_;
};

}  // namespace korvane
