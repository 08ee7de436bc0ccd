// The enemies' templates: single-sprite figures and the rigged shieldman and bosses, each
// with its trigger collider, animator, shadow and health bar.
#include <string>

#include "battle/game_manager.h"
#include "menu/progress_keys.h"
#include "platform/animator.h"
#include "platform/layers.h"
#include "platform/physics2d.h"
#include "platform/sprite_renderer.h"
#include "scenes/battle_parts.h"
#include "scenes/rig.h"
#include "units/enemy_controller.h"
#include "units/player_controller.h"

namespace korvane {

namespace {

// The health bar of an enemy figure: the scaled fill ("healthbar") and its back plate, which
// hangs from the shadow, so a dying enemy, whose shadow goes, drags neither along.
GameObject* HealthBar(World& world, GameObject* figure, const SpriteRenderer& shadow,
                      Assets& pictures, const BattleLayout& layout, float height) {
  // The plate hangs from the shadow and the fill from the figure, yet both take the same barX and
  // height. They line up because Shadow() gives its object no offset or scale of its own.
  GameObject* back = world.Create("healthbar_back", shadow.gameObject());
  back->SetLocalPosition({layout.barX, height, 0});
  back->AddComponent<SpriteRenderer>()->picture = pictures.GetPicture("healthbar_back");
  // AddBarMark leaves the mark switched off, so a template starts with a bare plate.
  AddBarMark(world, pictures, back, "barmark_enemy");
  GameObject* bar = world.Create(std::string(PlayerController::kHealthBarName), figure);
  bar->SetLocalPosition({layout.barX, height, 0});
  bar->SetLocalScale({layout.barFillScale.x, layout.barFillScale.y, 0});
  auto* fill = bar->AddComponent<SpriteRenderer>();
  fill->picture = pictures.GetPicture("healthbar_fill_enemy");
  fill->sortingOrder = layout.barFillOrder;
  return bar;
}

// A template root on the layer "enemy" with its trigger collider, animator and controller. A
// rigged kind's states play the clips named `rig` + "_" + state; a one-picture kind's play none.
EnemyController* EnemyFigure(GameObject* root, int index, float scale, Vec2 colliderSize,
                             const std::string& rig = {}) {
  root->layer = kLayerEnemy;
  // The minus sign on x mirrors the goblin and the witch, while the shieldman and the bosses keep
  // a positive scale. With an enemyScale of 0.5 a goblin's root gets (-0.5, 0.5).
  const bool facesRight = index == EnemyController::kSheildman || index == EnemyController::kBoss;
  root->SetLocalScale({facesRight ? scale : -scale, scale, 0});
  auto* collider = root->AddComponent<BoxCollider2D>();
  collider->isTrigger = true;
  collider->size = colliderSize;
  // Half the height as the offset puts the box's bottom edge on the root's origin, so a figure
  // stands on its position: a box 3 high is centred at 1.5 and covers 0 to 3, before the root's
  // scale.
  collider->offset = {0, colliderSize.y * 0.5f};
  auto* anim = root->AddComponent<Animator>();
  using Act = EnemyController::Act;
  // The witch alone gets the Spell state, so a goblin ends with three states and a witch with
  // four. A one-picture kind still has its states by name, each with an empty clip name.
  for (Act act : {Act::Move, Act::Attack, Act::Die, Act::Spell}) {
    if (act == Act::Spell && index != EnemyController::kEnemyWitch) continue;
    const std::string state = EnemyController::StateName(index, act);
    anim->AddState(state, rig.empty() ? std::string() : std::string(rig).append("_").append(state));
  }
  auto* enemy = root->AddComponent<EnemyController>();
  enemy->index = index;
  enemy->attackRange = 1;
  return enemy;
}

// Has to run before HealthBar(), which hangs the back plate from the object of the renderer
// returned here; the callers keep the same renderer as shadowSpr.
SpriteRenderer* Shadow(World& world, GameObject* figure, Assets& pictures, const char* picture) {
  auto* shadow = world.Create("shadow", figure)->AddComponent<SpriteRenderer>();
  shadow->picture = pictures.GetPicture(picture);
  return shadow;
}

GameObject* SingleSpriteEnemy(World& world, Assets& pictures, const char* name, int index,
                              const char* picture, float rescurePercent,
                              const BattleLayout& layout) {
  // The witch has measurements of its own; any other index passed here takes the goblin's collider
  // and bar height.
  const EnemyLayout& own =
      index == EnemyController::kEnemyWitch ? layout.enemyWitch : layout.goblin;
  GameObject* root = world.CreateTemplate(name);
  root->AddComponent<SpriteRenderer>()->picture = pictures.GetPicture(picture);
  EnemyController* enemy = EnemyFigure(root, index, layout.enemyScale, own.collider);
  enemy->rescurePercent = rescurePercent;
  enemy->shadowSpr = Shadow(world, root, pictures, "shadow");
  enemy->healthBar = HealthBar(world, root, *enemy->shadowSpr, pictures, layout, own.barHeight);
  root->SetActive(false);
  return root;
}

GameObject* Sheildman(World& world, Assets& pictures, const ContentReader& rigs,
                      const BattleLayout& layout) {
  GameObject* root = world.CreateTemplate("sheildman");
  EnemyController* e = EnemyFigure(root, EnemyController::kSheildman, layout.enemyScale,
                                   layout.sheildman.collider, "sheildman");
  e->shadowSpr = Shadow(world, root, pictures, "shadow");
  // The rig's key is spelt "shieldman", while the template and the clip prefix say "sheildman".
  // Both are looked up as strings, so changing either spelling here means changing the content
  // with it.
  const ContentReader rig = rigs.Object("shieldman");
  const std::vector<RigPart> parts = BuildRig(world, root, rig, pictures);
  // Each row ties an object's name in the rig to the controller member that receives it: the row
  // "hip" ends as e->hip = RequirePart(parts, rig, "hip"). A further part needs a row here and an
  // object of that name in the rig.
  static constexpr std::pair<const char*, GameObject * EnemyController::*> kParts[] = {
      {"hip", &EnemyController::hip},   {"body", &EnemyController::body},
      {"armR", &EnemyController::armR}, {"sword", &EnemyController::sword},
      {"armL", &EnemyController::armL}, {"sheild", &EnemyController::sheild},
      {"head", &EnemyController::head}, {"headAlive", &EnemyController::headAlive},
      {"legL", &EnemyController::legL}, {"legR", &EnemyController::legR}};
  for (const auto& [object, member] : kParts) e->*member = RequirePart(parts, rig, object);
  // The same scheme for sprites, keyed by the controller's field names rather than by object
  // names, so a spelling such as "healdSpr" is part of the lookup.
  static constexpr std::pair<const char*, SpriteRenderer * EnemyController::*> kSprites[] = {
      {"bodySpr", &EnemyController::bodySpr},     {"handRSpr", &EnemyController::handRSpr},
      {"swordSpr", &EnemyController::swordSpr},   {"handLSpr", &EnemyController::handLSpr},
      {"sheildSpr", &EnemyController::sheildSpr}, {"healdSpr", &EnemyController::healdSpr},
      {"eyeLSpr", &EnemyController::eyeLSpr},     {"legLSpr", &EnemyController::legLSpr},
      {"legRSpr", &EnemyController::legRSpr}};
  for (const auto& [field, member] : kSprites) e->*member = RequireSprite(parts, rig, field);
  e->healthBar =
      HealthBar(world, root, *e->shadowSpr, pictures, layout, layout.sheildman.barHeight);
  root->SetActive(false);
  return root;
}

// Boss templates stay switched on, so that each new copy starts at once.
GameObject* Boss(World& world, Assets& pictures, const ContentReader& rigs, const char* name,
                 const BattleLayout& layout) {
  // The name serves twice, as the template's name and as the key of its rig. Both bosses share the
  // clip prefix "boss", so their rigs differ but their clip names do not.
  GameObject* root = world.CreateTemplate(name);
  EnemyController* e =
      EnemyFigure(root, EnemyController::kBoss, layout.enemyScale, layout.boss.collider, "boss");
  e->shadowSpr = Shadow(world, root, pictures, "shadow_big");
  const ContentReader rig = rigs.Object(name);
  const std::vector<RigPart> parts = BuildRig(world, root, rig, pictures);
  // A boss gets sprites only; the limb objects that Sheildman() links, such as hip and sword, are
  // not set here.
  static constexpr std::pair<const char*, SpriteRenderer * EnemyController::*> kSprites[] = {
      {"bodySpr", &EnemyController::bodySpr},   {"handLSpr", &EnemyController::handLSpr},
      {"handRSpr", &EnemyController::handRSpr}, {"Club", &EnemyController::Club},
      {"healdSpr", &EnemyController::healdSpr}, {"jaw", &EnemyController::jaw},
      {"eyeAngry", &EnemyController::eyeAngry}, {"eyeDead", &EnemyController::eyeDead},
      {"skirt", &EnemyController::skirt},       {"skirtUpper", &EnemyController::skirtUpper},
      {"legLSpr", &EnemyController::legLSpr},   {"legRSpr", &EnemyController::legRSpr}};
  for (const auto& [field, member] : kSprites) e->*member = RequireSprite(parts, rig, field);
  // "eyeDead" is looked up a second time, now as an object, to switch it off in the template, so
  // that a boss does not start with it showing.
  RequirePart(parts, rig, "eyeDead")->SetActive(false);
  e->healthBar = HealthBar(world, root, *e->shadowSpr, pictures, layout, layout.boss.barHeight);
  return root;
}

}  // namespace

// Builds one template for each ordinary kind and two for the boss, marks them all, then reserves
// the boss copies. The manager's level must be set beforehand, because its waves are counted here,
// and BuildBattleLooks has to come later, because it takes the boss templates from the scene.
void BuildEnemyTemplates(BattleScene& s, GameManager& gm, Assets& pictures,
                         const ContentReader& rigs, const ContentReader& tables,
                         const BattleLayout& layout) {
  World& world = *s.world;
  s.goblinTemplate =
      SingleSpriteEnemy(world, pictures, "goblin", EnemyController::kGoblin, "goblin", 0, layout);
  s.sheildmanTemplate = Sheildman(world, pictures, rigs, layout);
  s.enemyWitchTemplate =
      SingleSpriteEnemy(world, pictures, "enemyWitch", EnemyController::kEnemyWitch, "enemy_witch",
                        tables.Float("enemyWitchRescurePercent", 0), layout);
  s.bossTemplates = {Boss(world, pictures, rigs, "boss0", layout),
                     Boss(world, pictures, rigs, "boss1", layout)};
  // The manager and the scene hold pointers to the same two templates, so a change to one is seen
  // through both.
  gm.boss = s.bossTemplates;
  // Before the copies are made, which carry the mark along.
  MarkMet(s.goblinTemplate, progress_keys::MetEnemy(EnemyController::kGoblin));
  MarkMet(s.sheildmanTemplate, progress_keys::MetEnemy(EnemyController::kSheildman));
  MarkMet(s.enemyWitchTemplate, progress_keys::MetEnemy(EnemyController::kEnemyWitch));
  // Both bosses carry the one key of their kind, so they count as a single kind of enemy.
  for (GameObject* t : s.bossTemplates) MarkMet(t, progress_keys::MetEnemy(EnemyController::kBoss));
  // Each boss the level sends is a new copy of either template, made now so that the copy in
  // the middle of the battle allocates nothing.
  int bosses = 0;
  for (const Wave& w : gm.level().wave) bosses += w.boss;
  // Each template gets copies for the level's full total, since any boss sent may come from either
  // one. Waves with 0, 1 and 2 bosses add up to 3, so 3 copies of each are prepared, 6 in all.
  for (GameObject* t : s.bossTemplates) world.PrepareCopies(*t, bosses);
}

}  // namespace korvane
