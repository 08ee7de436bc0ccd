/*
 * Runs a player unit from deployment to death, for ordinary kinds and heroes alike. Activation
 * fills the health and starts the repeating calls of the unit's kind: a search first, then the
 * action that uses what it found. Between those calls the frame step redraws the health bar, asks
 * for the death state once health is gone, renews the drawing order and walks a melee unit to its
 * target. Both searches share one result list, and state names are built from kind and level. The
 * end of the death state leads to DisAppear, which counts the loss, may end the battle and
 * switches the unit off.
 */
#include "units/player_controller.h"

#include <iterator>
#include <string>

#include "battle/castle.h"
#include "battle/game_manager.h"
#include "battle/ui_manager.h"
#include "menu/progress_keys.h"
#include "platform/animator.h"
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

// The method names are the strings that InvokeRepeating, CancelInvoke and the tween service are
// given, so a rename has to be made in both places.
KORVANE_DEFINE_CLASS(PlayerController) {
  c.Static("instance", &PlayerController::instance);
  c.Method("PlayShoot", &PlayerController::PlayShoot);
  c.Method("Shoot", &PlayerController::Shoot);
  c.Method("ShootComplete", &PlayerController::ShootComplete);
  c.Method("LocateEnemy", &PlayerController::LocateEnemy);
  c.Method("PlayAttack", &PlayerController::PlayAttack);
  c.Method("GiveDame", &PlayerController::GiveDame);
  c.Method("AttackWitch", &PlayerController::AttackWitch);
  c.Method("ContAttack", &PlayerController::ContAttack);
  c.Method("LocatePlayer", &PlayerController::LocatePlayer);
  c.Method("PlayRescure", &PlayerController::PlayRescure);
  c.Method("Rescure", &PlayerController::Rescure);
  c.Method("RunDone", &PlayerController::RunDone);
  c.Method("DisAppear", &PlayerController::DisAppear);
  c.Field("index", &PlayerController::index);
  c.Field("unitLevel", &PlayerController::unitLevel);
  c.Field("anim", &PlayerController::anim);
  c.Field("spr", &PlayerController::spr);
  c.Field("shootRange", &PlayerController::shootRange);
  c.Field("hitCol", &PlayerController::hitCol);
  c.Field("arrow", &PlayerController::arrow);
  c.Field("shootTarget", &PlayerController::shootTarget);
  c.Field("attackTarget", &PlayerController::attackTarget);
  c.Field("rescureTarget", &PlayerController::rescureTarget);
  c.Field("angle", &PlayerController::angle);
  c.Field("angleDegre", &PlayerController::angleDegre);
  c.Field("swordDameLevel", &PlayerController::swordDameLevel);
  c.Field("archerDameLevel", &PlayerController::archerDameLevel);
  c.Field("witchRescureLevel", &PlayerController::witchRescureLevel);
  c.Field("health", &PlayerController::health);
  c.Field("swordDame", &PlayerController::swordDame);
  c.Field("witchRescure", &PlayerController::witchRescure);
  c.Field("rootHealth", &PlayerController::rootHealth);
  c.Field("currentHealth", &PlayerController::currentHealth);
  c.Field("healthBar", &PlayerController::healthBar);
  c.Field("beingAttack", &PlayerController::beingAttack);
  c.Field("shadowSpr", &PlayerController::shadowSpr);
  c.Field("nameIndex", &PlayerController::nameIndex);
  c.Field("bodySpr", &PlayerController::bodySpr);
  c.Field("handRSpr", &PlayerController::handRSpr);
  c.Field("swordSpr", &PlayerController::swordSpr);
  c.Field("handLSpr", &PlayerController::handLSpr);
  c.Field("sheildSpr", &PlayerController::sheildSpr);
  c.Field("healdSpr", &PlayerController::healdSpr);
  c.Field("helmetSpr", &PlayerController::helmetSpr);
  c.Field("eyeLSpr", &PlayerController::eyeLSpr);
  c.Field("eyeRSpr", &PlayerController::eyeRSpr);
  c.Field("eyeD1Spr", &PlayerController::eyeD1Spr);
  c.Field("eyeD2Spr", &PlayerController::eyeD2Spr);
  c.Field("legL", &PlayerController::legL);
  c.Field("legR", &PlayerController::legR);
  c.Field("armL", &PlayerController::armL);
  c.Field("armR", &PlayerController::armR);
  c.Field("scarf", &PlayerController::scarf);
  c.Field("band", &PlayerController::band);
  c.Field("bandBack1", &PlayerController::bandBack1);
  c.Field("bandBack2", &PlayerController::bandBack2);
  c.Field("beingMoved", &PlayerController::beingMoved);
}

// Each unit created takes over the shared pointer, so an older unit's end must leave it alone when
// it already points to a newer one.
PlayerController::~PlayerController() {
  if (instance == this) instance = nullptr;
}

void PlayerController::OnCreate() {
  instance = this;
  anim = gameObject()->GetComponent<Animator>();
  spr = gameObject()->GetComponent<SpriteRenderer>();
  const SettingsStore& store = Engine::Get().store();
  // Upgrade levels are read at creation and not again in OnActivate, so a redeployed unit keeps
  // the levels it was created with.
  swordDameLevel = progress_keys::UpgradeLevel(store, progress_keys::kSwordUpgrade);
  archerDameLevel = progress_keys::UpgradeLevel(store, progress_keys::kArcherUpgrade);
  witchRescureLevel = progress_keys::UpgradeLevel(store, progress_keys::kWitchUpgrade);
  healthBar = gameObject()->FindChild("healthbar");
}

// The second timer starts 0.1 s after the first and has the same period, so each action comes
// shortly after a fresh search. An archer needs one timer because PlayShoot searches and acts in
// one call.
void PlayerController::OnActivate() {
  if (index == kArcher) {
    InvokeRepeating("PlayShoot", 0, kPeriod);
  } else if (index == kWitch) {
    InvokeRepeating("LocatePlayer", 0, kPeriod);
    InvokeRepeating("PlayRescure", 0.1f, kPeriod);
  } else {
    InvokeRepeating("LocateEnemy", 0, kPeriod);
    InvokeRepeating("PlayAttack", 0.1f, kPeriod);
  }
  // Health is refilled at each activation, which also drops the doubled rootHealth a merge may
  // have left. The table must have an entry for unitLevel; heroes do not use it.
  rootHealth = currentHealth =
      IsHero() ? kHeroHealth : health[static_cast<size_t>(unitLevel)].health;
  // The animator starts over at level 0's idle; a unit deployed at a higher level shows its own.
  if (!IsHero()) anim->Play(IdleState());
}

// A pending one-shot "AttackWitch" is left to run on the unit that is off the field.
void PlayerController::OnDeactivate() {
  // The names must match those started in OnActivate for the same kind. A timer left out would go
  // on while the unit is off the field and be joined by a second one at the next activation.
  if (index == kArcher) {
    CancelInvoke("PlayShoot");
  } else if (index == kWitch) {
    CancelInvoke("LocatePlayer");
    CancelInvoke("PlayRescure");
  } else {
    CancelInvoke("LocateEnemy");
    CancelInvoke("PlayAttack");
  }
}

void PlayerController::OnFrame() {
  // The bar shrinks along x: 30 health of 40 gives a scale of 0.75. At 0 or below it is hidden,
  // because a negative scale would mirror it.
  healthBar->localScale =
      currentHealth > 0 ? Vec3{currentHealth / rootHealth, 1, 0} : Vec3{0, 0, 0};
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

// Ordinary units cache their names and rebuild them when the level changes: index 1 at level 2
// gives "sword2attack" for the second act. The reference points into that cache, so its text
// changes with the next rebuild. Both name tables follow the order of Act; the assertion checks
// their length, not their order.
const std::string& PlayerController::State(Act act) {
  static_assert(std::size(kHeroStates) == kActs);
  if (IsHero()) return kHeroStates[act];
  if (statesLevel_ != unitLevel) {
    static const char* const kKinds[] = {"archer", "sword", "witch"};
    static const char* const kSuffixes[kActs][3] = {{"move", "move", "move"},
                                                    {"shoot", "attack", "spell"},
                                                    {"idle", "idle", "idle"},
                                                    {"die", "die", "die"}};
    const std::string stem = kKinds[index] + std::to_string(unitLevel);
    for (int a = 0; a < kActs; ++a) states_[a] = stem + kSuffixes[a][index];
    statesLevel_ = unitLevel;
  }
  return states_[act];
}

// Hero art faces the other way, so the sign is reversed for heroes: an ordinary unit facing right
// gets x scale 0.3, the knight facing right gets -0.3.
void PlayerController::Face(bool right) {
  const float s = index == kSamurai ? 0.4f : 0.3f;
  gameObject()->localScale = {right != IsHero() ? s : -s, s, 0};
}

// With equal x there is no side to turn to, and the present facing stays.
void PlayerController::FaceTarget(Vec3 target) {
  const float x = gameObject()->position().x;
  if (x < target.x)
    Face(true);
  else if (x > target.x)
    Face(false);
}

void PlayerController::SortDrawing() {
  // A smaller screen y gives a higher order: y 100 gives -100, which draws over y 200 at -200.
  const int base = static_cast<int>(-gameObject()->screenPosition().y);
  switch (index) {
    case kArcher:
    case kWitch:
      spr->sortingOrder = base;
      shadowSpr->sortingOrder = spr->sortingOrder - 1;
      break;
    case kSword:
      // nameIndex keeps swordsmen at the same height apart: at base -200, a nameIndex of 3 gives
      // -208, with the shadow at -209.
      spr->sortingOrder = base - nameIndex - 5;
      shadowSpr->sortingOrder = spr->sortingOrder - 1;
      break;
    case kSamurai: {
      // The parts are placed relative to the body so that the figure moves through the order as
      // one: base -200 puts the body at -220 and the shield at -175.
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
      // Reads the head's order, so it must come after that is set; the result is body + 45, level
      // with the shield.
      scarf->sortingOrder = healdSpr->sortingOrder + 25;
      eyeD1Spr->sortingOrder = eyeD2Spr->sortingOrder = eyeLSpr->sortingOrder =
          eyeRSpr->sortingOrder = body + 22;
      shadowSpr->sortingOrder = body - 10;
      break;
    }
    default: {  // kinds 3 and 4; only the knight has a helmet and eyes of his own
      // From back to front the head, eyes, helmet and shield take +3, +4, +5 and +7, so the helmet
      // covers the eyes and the shield covers both.
      const int body = bodySpr->sortingOrder = base - 20;
      handRSpr->sortingOrder = body - 5;
      swordSpr->sortingOrder = body - 4;
      handLSpr->sortingOrder = body + 2;
      sheildSpr->sortingOrder = body + 7;
      healdSpr->sortingOrder = body + 3;
      legL->sortingOrder = body - 1;
      legR->sortingOrder = body - 2;
      shadowSpr->sortingOrder = body - 10;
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
  // The goal lies on the side where the unit already stands, so it need not cross its target:
  // coming from greater x, it stops kStrikeOffset to the right. MoveTowards does not overshoot,
  // which makes the exact stop possible.
  GameObject& self = *gameObject();
  const Vec3 p = self.position();
  const Vec3 t = attackTarget->position();
  Vec3 goal;
  if (p.x > t.x) {
    // During a commanded move the facing chosen by PlayerArmy stands, though the step towards the
    // target is still taken.
    if (!beingMoved) Face(false);
    goal = {t.x + kStrikeOffset, t.y, 0};
  } else if (p.x < t.x) {
    if (!beingMoved) Face(true);
    goal = {t.x - kStrikeOffset, t.y, 0};
  } else {
    return;
  }
  self.SetPosition(MoveTowards(p, goal, kApproachSpeed * Engine::Get().time().deltaTime()));
}

// The battle's one heal effect goes home under the battle manager once it has played out.
void PlayerController::ReturnHealEffect() {
  // The effect is shared, so any witch on the field may send it home, not just the one that cast
  // it.
  GameManager& gm = *GameManager::instance;
  if (gm.witchEff->isPlaying()) return;
  GameObject* effect = gm.witchEff->gameObject();
  effect->SetActive(false);
  effect->SetParent(gm.gameObject());
}

// Returns the first hit in the order the physics query lists them, which need not be the nearest,
// or null when there is none. Each call replaces the contents of hitCol.
GameObject* PlayerController::Query(Vec3 center, float radius, int layerMask) {
  Engine::Get().physics().OverlapCircleAll({center.x, center.y}, radius, layerMask, hitCol);
  return hitCol.empty() ? nullptr : hitCol.front()->gameObject();
}

GameObject* PlayerController::FindEnemy(Vec3 center, float radius) {
  static const int kMask = LayerMask({"enemy"});
  return Query(center, radius, kMask);
}

// PlayerArmy takes a held unit off the "Archer" layer, so this search passes over it until it is
// released.
GameObject* PlayerController::FindPlayer(Vec3 center, float radius) {
  static const int kMask = LayerMask({"Archer"});
  return Query(center, radius, kMask);
}

void PlayerController::DisAppear() {
  Engine& engine = Engine::Get();
  Audio& audio = *Audio::instance;
  audio.PlayOneShot(audio.deadClip, engine.random().Range(0, 4));
  // The knight leaves without touching the unit count or the losses, so his death cannot lose the
  // battle.
  if (index != kKnight) {
    GameManager& gm = *GameManager::instance;
    gm.unitInBattle = gm.unitInBattle - 1;
    UIManager::instance->SetUnitInBattle(gm.unitInBattle);
    gm.totalKilled = gm.totalKilled + 1;
    const int armyLevel =
        progress_keys::UpgradeLevel(engine.store(), progress_keys::kArmySizeUpgrade);
    // A battle already lost by the castle's fall is not lost a second time while its ruin burns.
    const bool castleFallen = Castle::instance && Castle::instance->Fallen();
    // Equality lets the defeat come at one exact loss: with an army size of 10, the ninth death
    // changes only the counts and the tenth stops time and shows the notice.
    if (gm.totalKilled == gm.armySize[static_cast<size_t>(armyLevel)] && !castleFallen) {
      engine.time().timeScale = 0;
      audio.PlayOneShot(audio.finishClip, 0);
      UIManager::instance->SetLoseNotice();
      gm.finishGameNotice->SetActive(true);
    }
  }
  // The claim is cleared before the unit goes back, or it would return at its next deployment
  // still marked as taken by an enemy.
  beingAttack = false;
  gameObject()->SetActive(false);
}

}  // namespace korvane
