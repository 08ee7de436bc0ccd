#pragma once
// One behaviour drives every unit of the player's side; `index` picks the kind: 0 archer,
// 1 swordsman, 2 witch (pooled), 3, 4 and 5 heroes (scene objects switched on when equipped).
// Sections by file:
//   player_controller.cpp  activation, the frame step (bar, death, drawing order, melee
//                          approach, heal effect), the target query, facing, DisAppear
//   player_archer.cpp      PlayShoot, Shoot, ShootComplete
//   player_melee.cpp       LocateEnemy, PlayAttack, GiveDame, AttackWitch, ContAttack
//   player_witch.cpp       LocatePlayer, PlayRescure, Rescure
//   random_move.cpp        RandomMove, RunDone
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/behaviour.h"
#include "platform/math.h"
#include "platform/physics2d.h"
#include "platform/record.h"

namespace korvane {

class Animator;
class Collider2D;
class GameObject;
class SpriteRenderer;

struct HealthLevel {
  float health = 1;  // full health of a unit of that level
};
struct SwordDame {
  float swordDame = 0;  // editor record; blows take the battle manager's table
};
struct WitchRescure {
  float rescurePercent = 0;  // editor record; heals take the battle manager's table
};
KORVANE_RECORD(HealthLevel, health)
KORVANE_RECORD(SwordDame, swordDame)
KORVANE_RECORD(WitchRescure, rescurePercent)

class PlayerController : public Behaviour {
  KORVANE_CLASS(PlayerController)
 public:
  // Kinds; heroes are 3 (the knight, whose fall is not counted), 4 and 5 (drawn at 0.4).
  static constexpr int kArcher = 0, kSword = 1, kWitch = 2, kKnight = 3, kSamurai = 5;
  // The child whose horizontal scale shows the health left, on both sides' figures.
  static constexpr std::string_view kHealthBarName = "healthbar";
  static constexpr float kSearchRadius = 20;     // world units around the unit
  static constexpr float kPeriod = 1.5f;         // seconds between searches
  static constexpr float kStrikeOffset = 0.75f;  // the striking spot beside the target
  static constexpr float kReach = 1;             // a blow lands only below this distance
  static constexpr float kApproachSpeed = 0.5f;  // world units per second
  static constexpr float kArrowSpeed = 10;       // world units per second
  static constexpr float kHeroHealth = 10;
  static constexpr float kHeroBlow = 0.2f;

  static PlayerController* instance;

  int index = 0;
  int unitLevel = 0;
  Animator* anim = nullptr;
  SpriteRenderer* spr = nullptr;
  float shootRange = 0;
  OverlapResults hitCol;
  GameObject* arrow = nullptr;
  GameObject* shootTarget = nullptr;
  GameObject* attackTarget = nullptr;
  GameObject* rescureTarget = nullptr;
  float angle = 0;
  float angleDegre = 0;
  int swordDameLevel = 0;
  int archerDameLevel = 0;
  int witchRescureLevel = 0;
  std::vector<HealthLevel> health;
  std::vector<SwordDame> swordDame;
  std::vector<WitchRescure> witchRescure;
  float rootHealth = 0;
  float currentHealth = 0;
  GameObject* healthBar = nullptr;
  bool beingAttack = false;
  SpriteRenderer* shadowSpr = nullptr;
  int nameIndex = 0;
  SpriteRenderer* bodySpr = nullptr;
  SpriteRenderer* handRSpr = nullptr;
  SpriteRenderer* swordSpr = nullptr;
  SpriteRenderer* handLSpr = nullptr;
  SpriteRenderer* sheildSpr = nullptr;
  SpriteRenderer* healdSpr = nullptr;
  SpriteRenderer* helmetSpr = nullptr;
  SpriteRenderer* eyeLSpr = nullptr;
  SpriteRenderer* eyeRSpr = nullptr;
  SpriteRenderer* eyeD1Spr = nullptr;
  SpriteRenderer* eyeD2Spr = nullptr;
  SpriteRenderer* legL = nullptr;
  SpriteRenderer* legR = nullptr;
  SpriteRenderer* armL = nullptr;
  SpriteRenderer* armR = nullptr;
  SpriteRenderer* scarf = nullptr;
  SpriteRenderer* band = nullptr;
  SpriteRenderer* bandBack1 = nullptr;
  SpriteRenderer* bandBack2 = nullptr;
  bool beingMoved = false;

  PlayerController() = default;
  PlayerController(const PlayerController&) = default;
  ~PlayerController() override;

  void OnCreate() override;
  void OnActivate() override;
  void OnDeactivate() override;
  void OnFrame() override;

  GameObject* FindEnemy(Vec3 center, float radius);
  GameObject* FindPlayer(Vec3 center, float radius);
  void DisAppear();

  // Archer.
  void PlayShoot();
  void Shoot();
  void ShootComplete();
  // Swordsman and heroes.
  void LocateEnemy();
  void PlayAttack();
  void GiveDame();
  void AttackWitch();
  void ContAttack();
  // Witch.
  void LocatePlayer();
  void PlayRescure();
  void Rescure();
  // Random approach step.
  void RandomMove();
  void RunDone();

  bool IsHero() const { return index >= kKnight; }
  bool IsMelee() const { return index == kSword || IsHero(); }
  // Facing by kind: kinds 0 to 2 are drawn facing right, heroes facing left.
  void Face(bool right);
  void FaceTarget(Vec3 target);  // equal x leaves the facing as it is
  // What a unit does, each shown by an animator state of its own.
  enum Act { kMove, kAction, kIdle, kDeath, kActs };
  // The state that shows `act` for the kind `index` at `level`: kind, level and act joined
  // ("archer2shoot") for the pooled kinds, the rig's names ("walk", "death1") for heroes.
  static std::string StateName(int index, int level, Act act);
  // This unit's states for its kind and current level.
  const std::string& MoveState() { return State(kMove); }
  const std::string& ActionState() { return State(kAction); }
  const std::string& IdleState() { return State(kIdle); }
  const std::string& DeathState() { return State(kDeath); }

 private:
  const std::string& State(Act act);
  GameObject* Query(Vec3 center, float radius, int layerMask);
  void SortDrawing();
  void Approach();
  void ReturnHealEffect();

  // State names of the level they were made for, so the frame step builds no strings.
  std::string states_[kActs];
  int statesLevel_ = -1;
};

}  // namespace korvane
