/*
 * Carries a player unit from activation to removal. Activation starts the repeating calls that
 * suit its kind and fills its health; those calls pick targets and play states, and the frame step
 * turns the results into what is seen: bar length, death state, drawing order and the walk of a
 * melee unit towards attackTarget. The state names it plays are cached per level, so a merge that
 * raises unitLevel also changes the animations. DisAppear ends the cycle by counting the loss,
 * ending the battle if the army is used up, and switching the unit off.
 */
#include "units/player_controller.h"

#include <iterator>
#include <string>

#include "battle/castle.h"
#include "battle/game_manager.h"
#include "battle/ui_manager.h"
#include "menu/progress_keys.h"
#include "platform/animator.h"
#include "platform/class_builder.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/layers.h"
#include "platform/particles.h"
#include "platform/physics2d.h"
#include "platform/settings_store.h"
#include "platform/sprite_renderer.h"
#include "presentation/game_audio.h"

namespace korvane {

PlayerController* PlayerController::instance = nullptr;

KORVANE_DEFINE_CLASS(PlayerController) {
  KORVANE_STATIC(c, instance);
  KORVANE_METHOD(c, PlayShoot);
  KORVANE_METHOD(c, Shoot);
  KORVANE_METHOD(c, ShootComplete);
  KORVANE_METHOD(c, LocateEnemy);
  KORVANE_METHOD(c, PlayAttack);
  KORVANE_METHOD(c, GiveDame);
  KORVANE_METHOD(c, AttackWitch);
  KORVANE_METHOD(c, ContAttack);
  KORVANE_METHOD(c, LocatePlayer);
  KORVANE_METHOD(c, PlayRescure);
  KORVANE_METHOD(c, Rescure);
  KORVANE_METHOD(c, RunDone);
  KORVANE_METHOD(c, DisAppear);
  KORVANE_FIELD(c, index);
  KORVANE_FIELD(c, unitLevel);
  KORVANE_FIELD(c, anim);
  KORVANE_FIELD(c, spr);
  KORVANE_FIELD(c, shootRange);
  KORVANE_FIELD(c, hitCol);
  KORVANE_FIELD(c, arrow);
  KORVANE_FIELD(c, shootTarget);
  KORVANE_FIELD(c, attackTarget);
  KORVANE_FIELD(c, rescureTarget);
  KORVANE_FIELD(c, angle);
  KORVANE_FIELD(c, angleDegre);
  KORVANE_FIELD(c, swordDameLevel);
  KORVANE_FIELD(c, archerDameLevel);
  KORVANE_FIELD(c, witchRescureLevel);
  KORVANE_FIELD(c, health);
  KORVANE_FIELD(c, swordDame);
  KORVANE_FIELD(c, witchRescure);
  KORVANE_FIELD(c, rootHealth);
  KORVANE_FIELD(c, currentHealth);
  KORVANE_FIELD(c, healthBar);
  KORVANE_FIELD(c, beingAttack);
  KORVANE_FIELD(c, shadowSpr);
  KORVANE_FIELD(c, nameIndex);
  KORVANE_FIELD(c, bodySpr);
  KORVANE_FIELD(c, handRSpr);
  KORVANE_FIELD(c, swordSpr);
  KORVANE_FIELD(c, handLSpr);
  KORVANE_FIELD(c, sheildSpr);
  KORVANE_FIELD(c, healdSpr);
  KORVANE_FIELD(c, helmetSpr);
  KORVANE_FIELD(c, eyeLSpr);
  KORVANE_FIELD(c, eyeRSpr);
  KORVANE_FIELD(c, eyeD1Spr);
  KORVANE_FIELD(c, eyeD2Spr);
  KORVANE_FIELD(c, legL);
  KORVANE_FIELD(c, legR);
  KORVANE_FIELD(c, armL);
  KORVANE_FIELD(c, armR);
  KORVANE_FIELD(c, scarf);
  KORVANE_FIELD(c, band);
  KORVANE_FIELD(c, bandBack1);
  KORVANE_FIELD(c, bandBack2);
  KORVANE_FIELD(c, beingMoved);
}

PlayerController::~PlayerController() {
  // A unit created later may have taken the pointer over, so only the unit it still names clears
  // it.
  if (instance == this) instance = nullptr;
}

void PlayerController::OnCreate() {
  instance = this;
  anim = gameObject()->GetComponent<Animator>();
  spr = gameObject()->GetComponent<SpriteRenderer>();
  const SettingsStore& store = Engine::Get().store();
  // Upgrade levels are read at creation, not at each deployment, so a unit that is switched off
  // and on again keeps the levels it was created with.
  swordDameLevel = progress_keys::UpgradeLevel(store, progress_keys::kSwordUpgrade);
  archerDameLevel = progress_keys::UpgradeLevel(store, progress_keys::kArcherUpgrade);
  witchRescureLevel = progress_keys::UpgradeLevel(store, progress_keys::kWitchUpgrade);
  // The frame step uses this child without a test, so the figure must have one by that name.
  healthBar = gameObject()->FindChild(kHealthBarName);
}

void PlayerController::OnActivate() {
  if (index == kArcher) {
    InvokeRepeating(KORVANE_METHOD_NAME(PlayerController::PlayShoot), 0, kPeriod);
  } else if (index == kWitch) {
    InvokeRepeating(KORVANE_METHOD_NAME(PlayerController::LocatePlayer), 0, kPeriod);
    InvokeRepeating(KORVANE_METHOD_NAME(PlayerController::PlayRescure), 0.1f, kPeriod);
  } else {
    // The search runs at 0, 1.5 and 3 s and the choice of state at 0.1, 1.6 and 3.1 s, so
    // PlayAttack works on the target LocateEnemy has just set. The witch's pair is staggered in
    // the same way; the archer needs one call because PlayShoot both searches and draws.
    InvokeRepeating(KORVANE_METHOD_NAME(PlayerController::LocateEnemy), 0, kPeriod);
    InvokeRepeating(KORVANE_METHOD_NAME(PlayerController::PlayAttack), 0.1f, kPeriod);
  }
  // Each activation starts at full health. A merge only doubles rootHealth in place; the next
  // activation replaces that with the table's value, so `health` needs an entry for each level a
  // pooled unit can have.
  rootHealth = currentHealth =
      IsHero() ? kHeroHealth : health[static_cast<size_t>(unitLevel)].health;
  // The animator starts over at level 0's idle; a unit deployed at a higher level shows its own.
  if (!IsHero()) anim->Play(IdleState());
}

// A pending one-shot "AttackWitch" is left to run on the unit that is off the field.
void PlayerController::OnDeactivate() {
  // The branches mirror OnActivate by kind, so a repeating call added there needs its cancel here,
  // or it would go on running for a unit off the field.
  if (index == kArcher) {
    CancelInvoke(KORVANE_METHOD_NAME(PlayerController::PlayShoot));
  } else if (index == kWitch) {
    CancelInvoke(KORVANE_METHOD_NAME(PlayerController::LocatePlayer));
    CancelInvoke(KORVANE_METHOD_NAME(PlayerController::PlayRescure));
  } else {
    CancelInvoke(KORVANE_METHOD_NAME(PlayerController::LocateEnemy));
    CancelInvoke(KORVANE_METHOD_NAME(PlayerController::PlayAttack));
  }
}

void PlayerController::OnFrame() {
  // 5 of 10 health gives a width of 0.5. Health below 0 would give a negative scale and a mirrored
  // bar, hence the zero scale.
  healthBar->SetLocalScale(currentHealth > 0 ? Vec3{currentHealth / rootHealth, 1, 0}
                                             : Vec3{0, 0, 0});
  // A falling figure would turn its flat shadow upright.
  shadowSpr->gameObject()->SetActive(currentHealth > 0);
  // A player unit dies at 0; asking for the playing state again lets it reach DisAppear.
  if (currentHealth <= 0) anim->Play(DeathState());
  SortDrawing();
  if (IsMelee() && attackTarget) Approach();
  if (index == kWitch) ReturnHealEffect();
}

namespace {
// Made before play, not at a hero's first deployment in the middle of a battle.
const std::string kHeroStates[] = {"walk", "attack", "Idle", "death1"};
}  // namespace

std::string PlayerController::StateName(int index, int level, Act act) {
  static_assert(std::size(kHeroStates) == kActs);
  if (index >= kKnight) return kHeroStates[act];
  static const char* const kKinds[] = {"archer", "sword", "witch"};
  static const char* const kSuffixes[kActs][3] = {{"move", "move", "move"},
                                                  {"shoot", "attack", "spell"},
                                                  {"idle", "idle", "idle"},
                                                  {"die", "die", "die"}};
  // Rows follow the order of Act and columns the kind, so StateName(2, 0, kAction) joins "witch",
  // "0" and "spell" into "witch0spell".
  return kKinds[index] + std::to_string(level) + kSuffixes[act][index];
}

const std::string& PlayerController::State(Act act) {
  if (IsHero()) return kHeroStates[act];
  // The initial -1 makes the first call build all four names. Only the level is compared, so
  // `index` must not change once a name has been asked for.
  if (statesLevel_ != unitLevel) {
    for (int a = 0; a < kActs; ++a) states_[a] = StateName(index, unitLevel, static_cast<Act>(a));
    statesLevel_ = unitLevel;
  }
  return states_[act];
}

// Heroes are drawn the other way round, so the sign flips for them: facing right, a swordsman gets
// x scale 0.3 and kind 5 gets -0.4.
void PlayerController::Face(bool right) {
  const float s = index == kSamurai ? 0.4f : 0.3f;
  gameObject()->SetLocalScale({right != IsHero() ? s : -s, s, 0});
}

void PlayerController::FaceTarget(Vec3 target) {
  const float x = gameObject()->position().x;
  if (x < target.x)
    Face(true);
  else if (x > target.x)
    Face(false);
}

void PlayerController::SortDrawing() {
  // A smaller screen y gives a higher order: y 200 gives -200 and y 350 gives -350. It is worked
  // out every frame because units move.
  const int base = static_cast<int>(-gameObject()->screenPosition().y);
  switch (index) {
    case kArcher:
    case kWitch:
      spr->sortingOrder = base;
      shadowSpr->sortingOrder = spr->sortingOrder - 1;
      break;
    case kSword:
      // nameIndex separates swordsmen standing at the same height: with base -200, nameIndex 3
      // gives -208 and its shadow -209.
      spr->sortingOrder = base - nameIndex - 5;
      shadowSpr->sortingOrder = spr->sortingOrder - 1;
      break;
    case kSamurai: {
      const int body = bodySpr->sortingOrder = base - 20;
      handRSpr->sortingOrder = body - 21;
      armR->sortingOrder = body - 20;
      swordSpr->sortingOrder = body - 19;
      handLSpr->sortingOrder = body + 40;
      armL->sortingOrder = body + 3;
      sheildSpr->sortingOrder = body + 45;
      healdSpr->sortingOrder = body + 20;
      band->sortingOrder = body + 30;
      bandBack1->sortingOrder = body - 1;
      bandBack2->sortingOrder = body - 2;
      legL->sortingOrder = body - 1;
      legR->sortingOrder = body - 2;
      // Set from the head, not the body: 20 + 25 puts it at body + 45, so moving the head's order
      // moves the scarf too.
      scarf->sortingOrder = healdSpr->sortingOrder + 25;
      eyeD1Spr->sortingOrder = eyeD2Spr->sortingOrder = eyeLSpr->sortingOrder =
          eyeRSpr->sortingOrder = body + 22;
      shadowSpr->sortingOrder = body - 10;
      break;
    }
    default: {  // kinds 3 and 4; only the knight has a helmet and eyes of his own
      const int body = bodySpr->sortingOrder = base - 20;
      handRSpr->sortingOrder = body - 5;
      swordSpr->sortingOrder = body - 4;
      handLSpr->sortingOrder = body + 2;
      sheildSpr->sortingOrder = body + 7;
      healdSpr->sortingOrder = body + 3;
      legL->sortingOrder = body - 1;
      legR->sortingOrder = body - 2;
      shadowSpr->sortingOrder = body - 10;
      // The helmet and eye pointers are null by default, so they are touched only for the kind
      // that has them.
      if (index == kKnight) {
        helmetSpr->sortingOrder = body + 5;
        eyeD1Spr->sortingOrder = eyeD2Spr->sortingOrder = eyeLSpr->sortingOrder =
            eyeRSpr->sortingOrder = body + 4;
      }
      break;
    }
  }
}

// The approach stops exactly on the striking spot, which PlayAttack tests for equality.
void PlayerController::Approach() {
  GameObject& self = *gameObject();
  const Vec3 p = self.position();
  const Vec3 t = attackTarget->position();
  Vec3 goal;
  // The goal lies on the side where the unit already stands: for a target at x 2, a unit at 5
  // heads for 2.75 and one at 0 for 1.25. A unit at 2.3 backs away to 2.75.
  if (p.x > t.x) {
    // During a commanded move PlayerArmy has set the facing, so it is left alone; the step towards
    // the target is still taken.
    if (!beingMoved) Face(false);
    goal = {t.x + kStrikeOffset, t.y, 0};
  } else if (p.x < t.x) {
    if (!beingMoved) Face(true);
    goal = {t.x - kStrikeOffset, t.y, 0};
  } else {
    // With equal x there is no side to choose, so the unit stays where it is.
    return;
  }
  self.SetPosition(MoveTowards(p, goal, kApproachSpeed * Engine::Get().time().deltaTime()));
}

// The battle's one heal effect goes home under the battle manager once it has played out.
void PlayerController::ReturnHealEffect() {
  GameManager& gm = *GameManager::instance;
  // Any active witch makes this check, whichever one cast the heal. Rescure hangs the effect on
  // the caster, and taking it back before it stops would cut it short.
  if (gm.witchEff->isPlaying()) return;
  GameObject* effect = gm.witchEff->gameObject();
  effect->SetActive(false);
  effect->SetParent(gm.gameObject());
}

GameObject* PlayerController::Query(Vec3 center, float radius, int layerMask) {
  // hitCol is refilled by each query. The first hit listed is taken without comparing distances,
  // so callers must not count on getting the nearest unit.
  Engine::Get().physics().OverlapCircleAll({center.x, center.y}, radius, layerMask, hitCol);
  return hitCol.empty() ? nullptr : hitCol.front()->gameObject();
}

GameObject* PlayerController::FindEnemy(Vec3 center, float radius) {
  static constexpr int kMask = LayerMask({kLayerEnemy});
  return Query(center, radius, kMask);
}

GameObject* PlayerController::FindPlayer(Vec3 center, float radius) {
  // PlayerArmy moves a unit off this layer while it is held, so it cannot be found until it is
  // released.
  static constexpr int kMask = LayerMask({kLayerArcher});
  return Query(center, radius, kMask);
}

void PlayerController::DisAppear() {
  Engine& engine = Engine::Get();
  Audio& audio = *Audio::instance;
  audio.PlayOneShot(audio.deadClip, engine.random().Range(0, 4));
  // The knight's fall skips the whole count, so it changes neither the number of units in battle
  // nor the losses that decide defeat.
  if (index != kKnight) {
    GameManager& gm = *GameManager::instance;
    gm.unitInBattle = gm.unitInBattle - 1;
    UIManager::instance->SetUnitInBattle(gm.unitInBattle);
    gm.totalKilled = gm.totalKilled + 1;
    const int armyLevel =
        progress_keys::UpgradeLevel(engine.store(), progress_keys::kArmySizeUpgrade);
    // A battle already lost by the castle's fall is not lost a second time while its ruin burns.
    const bool castleFallen = Castle::instance && Castle::instance->Fallen();
    // The equality lets the notice come up once: with an army size of 10 the tenth counted fall
    // ends the battle, and an eleventh no longer matches.
    if (gm.totalKilled == gm.armySize[static_cast<size_t>(armyLevel)] && !castleFallen) {
      engine.time().timeScale = 0;
      audio.PlayOneShot(audio.finishClip, 0);
      UIManager::instance->SetLoseNotice();
      // While this notice is active, PlayerArmy ignores new presses on the field.
      gm.finishGameNotice->SetActive(true);
    }
  }
  // Left set, it would make LocateEnemy at the next deployment look only for an enemy that names
  // this unit, instead of searching around it.
  beingAttack = false;
  gameObject()->SetActive(false);
}

}  // namespace korvane
