#pragma once
// The battle scene (build index 1), laid out the way the editor would: camera, HUD canvas,
// battle manager, pools and their templates, castle, enemies, effects, from content/battle/.
// Other parts of the scene hook in through BattleScene: BuildPlayerSide fills the player's
// unit templates, heroes, icons' drag behaviour and the field; BuildTutorial adds its overlay;
// BuildSpeedSwitch puts the 1x/2x switch on the HUD.
// Both run while the scene is being built, so no hook has run yet and templates may change.
#include <vector>

#include "menu/scene_names.h"
#include "platform/assets.h"
#include "platform/engine.h"

namespace korvane {

class Castle;
class GameManager;
class ObjectPooling;
class UIManager;
class UnitManager;

// Each level's challenge: its waves and rewards, read in place of the level's.
inline constexpr const char* kChallengesFile = "battle/challenges.json";
inline constexpr float kBattleOrthographicSize =
    4.5f;  // 9 world units tall: a unit is ~60 px on 720

struct BattleScene {
  Engine* engine = nullptr;
  World* world = nullptr;
  const Assets* content = nullptr;  // tables and clips of this build (with overrides)

  GameObject* canvas = nullptr;   // screen-space root of the HUD (pixels)
  GameObject* field = nullptr;    // "Background": the field-wide drop target, under the HUD
  GameObject* manager = nullptr;  // the battle manager's object
  GameManager* gameManager = nullptr;
  GameObject* ui = nullptr;  // the battle display's object
  UIManager* uiManager = nullptr;

  GameObject* poolObject = nullptr;  // parent of every pooled copy; stays switched on
  ObjectPooling* pooling = nullptr;
  // The seven templates the pools copy. The player's four are bare placeholders (named,
  // layer "Archer"), for BuildPlayerSide to fill; the enemies' three are complete.
  GameObject* arrowTemplate = nullptr;
  GameObject* archerTemplate = nullptr;
  GameObject* swordTemplate = nullptr;
  GameObject* witchTemplate = nullptr;  // named "Witch", so its pooled copies are "Witch(Clone)"
  GameObject* goblinTemplate = nullptr;
  GameObject* sheildmanTemplate = nullptr;
  GameObject* enemyWitchTemplate = nullptr;
  std::vector<GameObject*> bossTemplates;  // the two boss templates

  // Scene objects "hero0".."hero3", switched off, layer "Archer"; already in GameManager.hero.
  // Bare placeholders for BuildPlayerSide to fill.
  std::vector<GameObject*> heroes;
  GameObject* witchEff = nullptr;       // the player witch's spell effect (GameManager.witchEff)
  GameObject* witchEffEnemy = nullptr;  // the enemy witch's spell effect

  std::vector<GameObject*> slots;   // the slot row, left to right (UIManager.slots)
  std::vector<UnitManager*> icons;  // UnitManager of each slot from the boundary on

  GameObject* castle = nullptr;  // tag "castle", trigger collider
  Castle* castleBehaviour = nullptr;
};

// Builds the battle scene into the running engine from `content` (its override folder first).
// Throws ContentError when a table is refused.
void BuildBattleScene(Engine& engine, const AssetsDef& content);

// Registers the battle scene at build index 1 under the name "Battle".
void RegisterBattleScene(Engine& engine, AssetsDef content);

// Scene parts written elsewhere, called by BuildBattleScene in this order.
void BuildPlayerSide(BattleScene& scene);
void BuildTutorial(BattleScene& scene);
void BuildSpeedSwitch(BattleScene& scene);  // on the HUD canvas

}  // namespace korvane
