/*
 * Passes both scenes the same content folder and override, and the mouse flag to the menu alone.
 */
#include "scenes/game_scenes.h"

#include "scenes/battle_scene.h"
#include "scenes/menu_scene.h"

namespace korvane {

void RegisterGameScenes(Engine& engine, const GameOptions& options) {
  RegisterMenuScene(engine, {options.contentDir, options.contentOverride}, {options.mouse});
  RegisterBattleScene(engine, {options.contentDir, options.contentOverride});
}

}  // namespace korvane
