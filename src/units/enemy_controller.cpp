/*
 * Runs a pooled enemy through its life on the field. OnActivate resets it and starts repeating
 * timers, whose searches and strike checks steer the fields that OnFrame reads to settle death,
 * the health bar, the next step and the drawing order. Damage arrives as a lower curretnHealth
 * written from outside, and the next frame turns a value below 0 into the death state. DisAppear
 * then counts the kill, settles waves and the win, frees the claimed unit and switches the object
 * off, which ends its searches.
 */
#include "units/enemy_controller.h"

#include <cmath>
#include <string>

#include "battle/castle.h"
#include "battle/game_manager.h"
#include "battle/ui_manager.h"
#include "menu/menu.h"
#include "menu/progress_keys.h"
#include "platform/animator.h"
#include "platform/class_builder.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/math.h"
#include "platform/particles.h"
#include "platform/physics2d.h"
#include "platform/settings_store.h"
#include "platform/sprite_renderer.h"
#include "presentation/game_audio.h"
#include "units/player_controller.h"

namespace korvane {

EnemyController* EnemyController::instance = nullptr;

KORVANE_DEFINE_CLASS(EnemyController) {
  KORVANE_STATIC(c, instance);
  KORVANE_METHOD(c, DisAppear);
  KORVANE_METHOD(c, Attack);
  KORVANE_METHOD(c, CheckDame);
  KORVANE_METHOD(c, GiveDame);
  KORVANE_METHOD(c, ContAttack);
  KORVANE_METHOD(c, FindEnemy);
  KORVANE_METHOD(c, StartRescure);
  KORVANE_METHOD(c, Rescure);
  KORVANE_METHOD(c, Rescure1);
  KORVANE_FIELD(c, index);
  KORVANE_FIELD(c, anim);
  KORVANE_FIELD(c, spr);
  KORVANE_FIELD(c, hitCol);
  KORVANE_FIELD(c, target);
  KORVANE_FIELD(c, healthBar);
  KORVANE_FIELD(c, rootHealth);
  KORVANE_FIELD(c, curretnHealth);
  KORVANE_FIELD(c, isDie);
  KORVANE_FIELD(c, skeletonDie);
  KORVANE_FIELD(c, attackRange);
  KORVANE_FIELD(c, attack);
  KORVANE_FIELD(c, randomMove);
  KORVANE_FIELD(c, rescure);
  KORVANE_FIELD(c, targetName);
  KORVANE_FIELD(c, rescurePercent);
  KORVANE_FIELD(c, randomDir);
  KORVANE_FIELD(c, getHitObj);
  KORVANE_FIELD(c, castle);
  KORVANE_FIELD(c, rescureTarget);
  KORVANE_FIELD(c, witchIsAttack);
  KORVANE_FIELD(c, shadowSpr);
  KORVANE_FIELD(c, hip);
  KORVANE_FIELD(c, body);
  KORVANE_FIELD(c, armR);
  KORVANE_FIELD(c, sword);
  KORVANE_FIELD(c, armL);
  KORVANE_FIELD(c, sheild);
  KORVANE_FIELD(c, head);
  KORVANE_FIELD(c, headAlive);
  KORVANE_FIELD(c, legL);
  KORVANE_FIELD(c, legR);
  KORVANE_FIELD(c, bodySpr);
  KORVANE_FIELD(c, handRSpr);
  KORVANE_FIELD(c, swordSpr);
  KORVANE_FIELD(c, handLSpr);
  KORVANE_FIELD(c, sheildSpr);
  KORVANE_FIELD(c, healdSpr);
  KORVANE_FIELD(c, eyeLSpr);
  KORVANE_FIELD(c, legLSpr);
  KORVANE_FIELD(c, legRSpr);
  KORVANE_FIELD(c, Club);
  KORVANE_FIELD(c, jaw);
  KORVANE_FIELD(c, eyeAngry);
  KORVANE_FIELD(c, eyeDead);
  KORVANE_FIELD(c, skirt);
  KORVANE_FIELD(c, skirtUpper);
}

// OnCreate overwrites instance each time, so it points at the unit created last; destroying an
// earlier one must leave that pointer alone.
EnemyController::~EnemyController() {
  if (instance == this) instance = nullptr;
}

// The index must be set before this runs, since the three state names are built from it once and
// not refreshed. A shieldman's spr is not fetched here; SortDrawing orders its separate parts
// instead.
void EnemyController::OnCreate() {
  instance = this;
  anim = gameObject()->GetComponent<Animator>();
  if (index != kSheildman) spr = gameObject()->GetComponent<SpriteRenderer>();
  moveState_ = StateName(index, Act::Move);
  attackState_ = StateName(index, Act::Attack);
  deathState_ = StateName(index, Act::Die);
}

namespace {

const char* ActWord(EnemyController::Act act) {
  switch (act) {
    case EnemyController::Act::Move:
      return "move";
    case EnemyController::Act::Attack:
      return "attack";
    case EnemyController::Act::Die:
      return "die";
    case EnemyController::Act::Spell:
      return "spell";
  }
  return "";
}

}  // namespace

// A goblin's march gives "enemy0move" and a witch's death "enemy2die". The rigged kinds return
// before that line, with an empty name for Spell.
std::string EnemyController::StateName(int index, Act act) {
  if (index == kSheildman || index == kBoss) {
    switch (act) {
      case Act::Move:
        return "walk";
      case Act::Attack:
        return "attack1";
      case Act::Die:
        return index == kSheildman ? "death" : "die";
      case Act::Spell:
        return {};
    }
  }
  return "enemy" + std::to_string(index) + ActWord(act);
}

void EnemyController::OnActivate() {
  if (index == kSheildman || index == kBoss) skeletonDie = false;
  PlayMove();
  // Both values start equal so the bar opens full; rootHealth then stays as the divisor in
  // OnFrame, 10 for a boss and 1 for the rest.
  rootHealth = curretnHealth = index == kBoss ? kBossHealth : kHealth;
  attack = false;
  randomDir = Engine::Get().random().Range(0, 2);
  castle = nullptr;
  if (index == kEnemyWitch) {
    witchIsAttack = false;
    InvokeRepeating(KORVANE_METHOD_NAME(EnemyController::FindEnemy), 0, 3);
    InvokeRepeating(KORVANE_METHOD_NAME(EnemyController::Rescure), 0, 1.5f);
  } else {
    InvokeRepeating(KORVANE_METHOD_NAME(EnemyController::Attack), 0, 3);
    // The 0.1 second delay lets the first search, started at 0, claim a target before the first
    // strike check looks for one.
    InvokeRepeating(KORVANE_METHOD_NAME(EnemyController::CheckDame), 0.1f, 1.5f);
  }
}

// An enemy back in the pool searches no more: a pending "ContAttack" would restart its search
// there, and a claim made from the pool would hold a unit that no enemy on the field fights.
// "StartRescure" is left pending: it searches nothing and claims nothing.
void EnemyController::OnDeactivate() {
  targetName.clear();
  // A unit comes back to the pool dead. Left set, this flag would keep it from moving and hide its
  // shadow on its next use.
  isDie = false;
  if (index == kEnemyWitch) {
    CancelInvoke(KORVANE_METHOD_NAME(EnemyController::FindEnemy));
    CancelInvoke(KORVANE_METHOD_NAME(EnemyController::Rescure));
  } else {
    CancelInvoke(KORVANE_METHOD_NAME(EnemyController::Attack));
    CancelInvoke(KORVANE_METHOD_NAME(EnemyController::CheckDame));
    CancelInvoke(KORVANE_METHOD_NAME(EnemyController::ContAttack));
  }
}

void EnemyController::PlayMove() {
  anim->Play(moveState_);
}
void EnemyController::PlayAttack() {
  anim->Play(attackState_);
}
void EnemyController::PlayDeath() {
  anim->Play(deathState_);
}

// Shieldmen and bosses are drawn facing left, the others facing right.
void EnemyController::FaceLeft() {
  // A negative x scale mirrors the picture. Facing left is therefore -0.3 for a goblin but a plain
  // 0.3 for a boss, and FaceRight uses the opposite signs.
  const bool mirrored = index == kSheildman || index == kBoss;
  gameObject()->SetLocalScale({mirrored ? 0.3f : -0.3f, 0.3f, 0});
}

void EnemyController::FaceRight() {
  const bool mirrored = index == kSheildman || index == kBoss;
  gameObject()->SetLocalScale({mirrored ? -0.3f : 0.3f, 0.3f, 0});
}

// Death is settled before the step, so a unit does not move on the frame it dies. At exactly 0
// health the bar is already gone, yet the unit still acts.
void EnemyController::OnFrame() {
  if (index == kSheildman) RestPose();
  // An enemy dies only below 0; the state is asked for every frame and plays through once.
  if (curretnHealth < 0) {
    isDie = true;
    attack = false;
    if (index == kSheildman && !skeletonDie) skeletonDie = true;
    PlayDeath();
  }
  // The width is the share of health left: a boss at 7 of 10 shows 0.7. The zero scale covers
  // negative health, which would otherwise draw the bar mirrored.
  healthBar->SetLocalScale(curretnHealth > 0 ? Vec3{curretnHealth / rootHealth, 1.5f, 0}
                                             : Vec3{0, 0, 0});
  // A falling figure would turn its flat shadow upright.
  shadowSpr->gameObject()->SetActive(!isDie);
  // March and wander steps ignore frame time, so without the timeScale test enemies would keep
  // walking while the game is paused.
  if (!isDie && Engine::Get().time().timeScale != 0) Move();
  SortDrawing();
}

// Puts the shieldman's ten parts back at fixed local positions every frame, and zeroes the
// rotation of the sword and both legs. Each part pointer is used unchecked, so all ten must be set
// on this kind.
void EnemyController::RestPose() {
  struct Rest {
    GameObject* EnemyController::*part;
    Vec3 at;
    bool straighten;
  };
  static constexpr Rest kRest[] = {
      {&EnemyController::hip, {0, 0.875f, 0}, false},
      {&EnemyController::body, {0, 0, 0}, false},
      {&EnemyController::armR, {-0.262f, 0.59f, 0}, false},
      {&EnemyController::sword, {-0.489f, -0.612f, 0}, true},
      {&EnemyController::armL, {0.413f, 0.599f, 0}, false},
      {&EnemyController::sheild, {0.051f, -0.7f, 0}, false},
      {&EnemyController::head, {-0.018f, 0.791f, 0}, false},
      {&EnemyController::headAlive, {-0.394f, 0.357f, 0}, false},
      {&EnemyController::legL, {0.151f, -0.123f, 0}, true},
      {&EnemyController::legR, {-0.264f, -0.12f, 0}, true},
  };
  for (const Rest& r : kRest) {
    GameObject* part = this->*r.part;
    part->SetLocalPosition(r.at);
    if (r.straighten) part->SetRotation(0);
  }
}

// The order of the branches is the priority: a witch follows her own rules, then attack beats
// randomMove, and a plain march is left for the rest. A witch with witchIsAttack set stands still.
void EnemyController::Move() {
  GameObject& self = *gameObject();
  if (index == kEnemyWitch) {
    if (!witchIsAttack) {
      FaceLeft();
      Vec3 p = self.position();
      if (rescure) {
        self.SetPosition({p.x - kCastStep, p.y, 0});
        if (rescureTarget && !rescureTarget->activeInHierarchy()) rescureTarget = nullptr;
      } else {
        self.SetPosition({p.x - kMarchStep, p.y, 0});
      }
    }
    // The shared spell effect goes home once the ally it sat on has left the field.
    GameManager& gm = *GameManager::instance;
    GameObject* effect = gm.witchEffEnemy->gameObject();
    if (!effect->activeInHierarchy()) {
      // The effect's own flag may still be on while an inactive parent hides it. Clearing it
      // before the move keeps the effect from showing up again under the manager.
      effect->SetActive(false);
      effect->SetParent(gm.gameObject());
    }
  } else if (attack) {
    Chase();
  } else if (randomMove) {
    Wander();
  } else {
    FaceLeft();
    const Vec3 p = self.position();
    self.SetPosition({p.x - kMarchStep, p.y, 0});
  }
}

// Only the chase is scaled by frame time; the other steps are fixed per frame.
void EnemyController::Chase() {
  // CastleTouched sets attack without needing a target, so an enemy striking only the castle
  // stands where it is.
  if (!target) return;
  GameObject& self = *gameObject();
  const Vec3 p = self.position();
  const Vec3 t = target->position();
  const bool rightOfTarget = p.x > t.x;
  if (rightOfTarget)
    FaceLeft();
  else
    FaceRight();
  // For a target at x = 2, an enemy at 5 heads for 2.75 and one at 0 for 1.25. CheckDame compares
  // x for exact equality with these same sums, so change the offset in both places or no blow will
  // start.
  const Vec3 spot{rightOfTarget ? t.x + kStrikeOffset : t.x - kStrikeOffset, t.y, 0};
  self.SetPosition(MoveTowards(p, spot, kChaseSpeed * Engine::Get().time().deltaTime()));
}

// Takes two half-steps a frame, 0.018 to the left in total, inside a band whose edges on an 800
// pixel high view lie at 670 and 130. In the open both drifts follow randomDir, 1 being down.
// Within one unit of the edge it is heading for, one half-step is reversed, so the two cancel and
// the unit walks level.
void EnemyController::Wander() {
  GameObject& self = *gameObject();
  const Camera& camera = Engine::Get().camera();
  const float h = static_cast<float>(camera.pixelHeight());
  const float yTop = camera.ScreenToWorld({0, 0.8375f * h, 0}).y;
  const float yBottom = camera.ScreenToWorld({0, 0.1625f * h, 0}).y;

  Vec3 p = self.position();
  float dy = (Distance(p, {p.x, yTop, 0}) < 1 || randomDir == 1) ? -kWanderDrift : kWanderDrift;
  FaceLeft();
  p = {p.x - kMarchStep, p.y + dy, 0};
  self.SetPosition(p);

  if (Distance(p, {p.x, yBottom, 0}) < 1)
    dy = kWanderDrift;
  else
    dy = randomDir == 1 ? -kWanderDrift : kWanderDrift;
  FaceLeft();
  self.SetPosition({p.x - kMarchStep, p.y + dy, 0});
}

// Negating the screen height puts figures lower on the screen in front: a goblin at y = 200 gets
// -200 and its shadow -201, ahead of one at y = 300 with -300.
void EnemyController::SortDrawing() {
  const int base = static_cast<int>(-gameObject()->screenPosition().y);
  switch (index) {
    case kGoblin:
    case kEnemyWitch:
      spr->sortingOrder = base;
      shadowSpr->sortingOrder = spr->sortingOrder - 1;
      break;
    case kSheildman: {
      // The other parts hang on the body's order, so their layering holds wherever the unit
      // stands. At y = 200 the body gets -225, the shield -218 and the shadow -235, lowest of all.
      const int b = bodySpr->sortingOrder = base - 25;
      handRSpr->sortingOrder = b - 5;
      swordSpr->sortingOrder = b - 4;
      handLSpr->sortingOrder = b + 2;
      sheildSpr->sortingOrder = b + 7;
      healdSpr->sortingOrder = b + 3;
      eyeLSpr->sortingOrder = b + 4;
      legLSpr->sortingOrder = b - 1;
      legRSpr->sortingOrder = b - 2;
      shadowSpr->sortingOrder = b - 10;
      break;
    }
    case kBoss: {
      // At y = 200 the body gets -220, with the club at -239 just above the right hand at -240,
      // and both eye sprites at -198 on top.
      const int b = bodySpr->sortingOrder = base - 20;
      handLSpr->sortingOrder = b + 3;
      handRSpr->sortingOrder = b - 20;
      Club->sortingOrder = b - 19;
      healdSpr->sortingOrder = b + 20;
      jaw->sortingOrder = b + 21;
      eyeAngry->sortingOrder = b + 22;
      eyeDead->sortingOrder = b + 22;
      skirt->sortingOrder = b + 1;
      skirtUpper->sortingOrder = b + 4;
      legLSpr->sortingOrder = b - 10;
      legRSpr->sortingOrder = b - 10;
      shadowSpr->sortingOrder = b - 10;
      break;
    }
    default:
      break;
  }
}

void EnemyController::DisAppear() {
  Engine& engine = Engine::Get();
  Audio& audio = *Audio::instance;
  audio.PlayOneShot(audio.deadClip, engine.random().Range(0, 4));

  GameManager& gm = *GameManager::instance;
  gm.killPerWave = gm.killPerWave + 1;
  const int waves = static_cast<int>(gm.level().wave.size());
  // currentWave counts from 0, so with three waves it advances from 0 and from 1, and the last
  // wave leaves it at 2.
  if (gm.enemyPerWaves == gm.killPerWave && gm.currentWave < waves - 1) {
    gm.currentWave = gm.currentWave + 1;
    UIManager::instance->SetWaveText(gm.currentWave);
    gm.nextWave = true;
  }
  gm.totalKill = gm.totalKill + 1;

  // A battle lost by the castle's fall stays lost: the ruin burns for a moment before time
  // stops, and the last enemy dying then must not pay out a win over the loss notice.
  const bool castleFallen = Castle::instance && Castle::instance->Fallen();
  if (gm.totalEnemy == gm.totalKill && !castleFallen) {
    SettingsStore& store = engine.store();
    const int unlocked = store.GetInt(progress_keys::kLevel);
    // Only a win on the newest unlocked level opens another: with 4 unlocked, winning 4 stores 5,
    // while replaying 2 stores nothing here but still pays its coins.
    if (Menu::level == unlocked) store.SetInt(progress_keys::kLevel, unlocked + 1);
    engine.time().timeScale = 0;
    gm.win = true;
    store.SetInt(progress_keys::kCoin,
                 SaturatingAdd(store.GetInt(progress_keys::kCoin),
                               gm.coinReward[static_cast<size_t>(Menu::level)]));
    audio.PlayOneShot(audio.finishClip, 1);
    UIManager::instance->SetWinNotice();
    gm.finishGameNotice->SetActive(true);
  }

  // FindPlayer skips units whose beingAttack is set, so without this release no other enemy could
  // claim the survivor.
  if (target)
    if (auto* unit = target->GetComponent<PlayerController>()) unit->beingAttack = false;
  gameObject()->SetActive(false);
}

void EnemyController::OnTriggerEnter(Collider2D* other) {
  CastleTouched(other);
}
// Repeating the check during contact matters when LoseTarget clears attack beside the castle: the
// next physics step sets it again and the blows go on.
void EnemyController::OnTriggerStay(Collider2D* other) {
  CastleTouched(other);
}

}  // namespace korvane
