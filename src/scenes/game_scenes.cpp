#include "scenes/game_scenes.h"

#include "battle/castle.h"
#include "battle/drag_handeler.h"
#include "battle/effect_destroy.h"
#include "battle/game_manager.h"
#include "battle/mediate.h"
#include "battle/object_pooling.h"
#include "battle/ui_manager.h"
#include "battle/unit_manager.h"
#include "menu/menu.h"
#include "presentation/fade_in.h"
#include "presentation/game_audio.h"
#include "presentation/scale_background.h"
#include "presentation/y_sorter.h"
#include "scenes/audio_object.h"
#include "scenes/battle_scene.h"
#include "scenes/menu_scene.h"
#include "units/enemy_controller.h"
#include "units/player_controller.h"
#include "units/skeleton_spr.h"

namespace korvane {

void RegisterGameClasses() {
  Audio::StaticClass();
  Castle::StaticClass();
  DragHandeler::StaticClass();
  EffectDestroy::StaticClass();
  EnemyController::StaticClass();
  FadeIn::StaticClass();
  GameManager::StaticClass();
  Mediate::StaticClass();
  Menu::StaticClass();
  ObjectPooling::StaticClass();
  PlayerController::StaticClass();
  ScaleBackground::StaticClass();
  SkeletonSpr::StaticClass();
  UIManager::StaticClass();
  UnitManager::StaticClass();
  YSorter::StaticClass();
}

void RegisterGameScenes(Engine& engine, const GameOptions& options) {
  RegisterMenuScene(engine, {options.contentDir, options.contentOverride});
  RegisterBattleScene(engine, {options.contentDir, options.contentOverride});
}

}  // namespace korvane
