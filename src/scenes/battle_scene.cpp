// The battle scene, laid out the way the editor would: BuildBattleScene assembles the pieces
// of battle_parts.h in the order their creation steps need.
#include "scenes/battle_scene.h"

#include <algorithm>
#include <string>

#include "battle/game_manager.h"
#include "battle/object_pooling.h"
#include "battle/ui_manager.h"
#include "menu/challenge.h"
#include "menu/escape_key.h"
#include "menu/menu.h"
#include "platform/animator.h"
#include "platform/log.h"
#include "platform/named_calls.h"
#include "platform/physics2d.h"
#include "platform/scene_manager.h"
#include "platform/world.h"
#include "scenes/audio_object.h"
#include "scenes/battle_parts.h"
#include "scenes/key_focus_frames.h"
#include "scenes/language_choice.h"

namespace korvane {

namespace {

// The map only offers levels of the table; a level chosen from elsewhere (a script, an old
// --level) is fought as the nearest level the table has rather than read past it.
void ChooseLevel(const std::vector<Level>& levels) {
  const int lastLevel = static_cast<int>(levels.size()) - 1;
  if (Menu::level >= 0 && Menu::level <= lastLevel) return;
  const int chosen = Menu::level;
  Menu::level = std::clamp(Menu::level, 0, lastLevel);
  Log::Write("battle: level index " + std::to_string(chosen) +
             " is not in the level table; fighting level index " + std::to_string(Menu::level));
}

ObjectPooling PoolsOf(const BattleScene& s) {
  ObjectPooling pools;
  pools.arrow = s.arrowTemplate;
  pools.archer = s.archerTemplate;
  pools.sword = s.swordTemplate;
  pools.witch = s.witchTemplate;
  pools.goblin = s.goblinTemplate;
  pools.sheildman = s.sheildmanTemplate;
  pools.enemyWitch = s.enemyWitchTemplate;
  return pools;
}

}  // namespace

void BuildBattleScene(Engine& engine, const AssetsDef& contentDef) {
  SeedEndlessBattle(engine);
  const Assets content(contentDef);
  UseChosenLanguage(engine, content);
  const ContentDocument levelsDoc = content.Open("battle/levels.json");
  const ContentDocument tablesDoc = content.Open("battle/tables.json");
  const ContentDocument hudDoc = content.Open("battle/hud.json");
  const ContentDocument layoutDoc = content.Open("battle/layout.json");
  const BattleLayout layout = ReadBattleLayout(layoutDoc.root());
  const ContentDocument rigsDoc = content.Open("art/rigs.json");
  const ContentDocument effectsDoc = content.Open("battle/effects.json");
  engine.physics().MeetOnly(ReadMeetingLayers(content.Open("battle/physics.json").root()));
  LoadClips(engine, content, "anim/enemies.json");
  LoadClips(engine, content, "anim/hud.json");

  World& world = engine.world();
  Assets& pictures = engine.assets();
  Camera& camera = engine.camera();
  camera.orthographicSize = kBattleOrthographicSize;
  camera.position = {0, 0, 0};

  BattleScene s;
  s.engine = &engine;
  s.world = &world;
  s.content = &content;

  BuildAudioObject(world);

  // The behaviours are filled here and put on their objects at the end; the display's object
  // comes after the slot row, since its creation step draws the row from the icons' own.
  UIManager ui;
  GameManager gm;
  BuildBackdrop(world, camera, ui, pictures, layout);

  s.manager = world.Create("GameManager");
  s.manager->AddComponent<EscapeKey>();
  gm.levels = ReadLevels(levelsDoc.root());
  ChooseLevel(gm.levels);
  ReadTables(gm, tablesDoc.root());
  // A challenge is the same battle with other waves and rewards.
  const bool challenge = Challenge::Fought(engine.store());
  if (challenge) ReadChallenges(gm, content.Open(kChallengesFile).root());
  std::vector<int> waveCoins = PlaceEndlessLevel(gm, content);
  const ContentReader tables = tablesDoc.root();
  const ContentReader hudLayout = hudDoc.root();
  Hud hud(world, pictures, hudLayout);
  BuildHud(s, gm, ui, hud, pictures, layout);
  BuildSlotRow(s, ui, hud, pictures);
  s.ui = world.Create("UIManager");
  ui.manaStatus->fillAmount = tables.Float("startMana", 0, 1);

  const ContentReader effects = effectsDoc.root();
  BuildCastle(s, gm, pictures, effects, layout);
  BuildSpellEffects(s, gm, pictures, effects);
  BuildHeroes(s, gm);

  s.arrowTemplate = PlayerTemplate(world, "arrow");
  s.archerTemplate = PlayerTemplate(world, "archer");
  s.swordTemplate = PlayerTemplate(world, "sword");
  s.witchTemplate = PlayerTemplate(world, "Witch");
  BuildEnemyTemplates(s, gm, pictures, rigsDoc.root(), tables, layout);

  s.poolObject = world.Create("ObjectPooling");
  const ObjectPooling pools = PoolsOf(s);

  s.gameManager = static_cast<GameManager*>(s.manager->AddComponent(gm.Clone()));
  s.uiManager = static_cast<UIManager*>(s.ui->AddComponent(ui.Clone()));
  s.pooling = static_cast<ObjectPooling*>(s.poolObject->AddComponent(pools.Clone()));

  BuildPlayerSide(s);
  BuildSpeedSwitch(s);
  BuildDropHints(s, hud, pictures);
  BuildHudOverlays(s, *s.gameManager, *s.uiManager, hud, pictures);
  BuildEndlessRun(s, *s.gameManager, hud, std::move(waveCoins));
  BuildBattleMoments(s, hud, content.Open("battle/hints.json").root());
  BuildBattleAchievements(s, hud, content.Open("menu/achievements.json").root());
  BuildBattleLooks(s);
  BuildBattleSettings(s, hud, content.Open("menu/settings.json").root());
  BuildProgressMarks(s, *s.gameManager, *s.uiManager, challenge);
  BuildTutorial(s);
  BuildScenery(s, pictures, rigsDoc.root(), layoutDoc.root(), layout);
  BuildKeyFocus(world, pictures, true);
  engine.animations().CheckParts(world);
}

void RegisterBattleScene(Engine& engine, AssetsDef content) {
  engine.scenes().Register(
      kBattleSceneIndex, std::string(kBattleSceneName), [&engine, content = std::move(content)] {
        BuildBattleScene(engine, content);
        CheckCallsByName(engine.world());  // a misspelt name stops the game, as bad content does
      });
}

}  // namespace korvane
