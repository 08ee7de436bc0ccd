/*
 * Turns an Escape press into a step back: on the menu it leaves an uncovered map, in a battle it
 * works the pause.
 */
#include "scenes/escape_key.h"

#include "battle/game_manager.h"
#include "menu/menu.h"
#include "platform/engine.h"
#include "platform/game_object.h"

namespace korvane {

KORVANE_DEFINE_CLASS(EscapeKey) {
  c.Field("menu", &EscapeKey::menu);
}

void EscapeKey::OnFrame() {
  Engine& engine = Engine::Get();
  if (!engine.input().KeyWentDown("escape")) return;
  if (menu) {
    if (menu->roadMap->activeSelf() && !menu->battleInfo->activeSelf() &&
        !menu->transparentPanel->activeSelf() && !menu->campaignEnd->activeSelf())
      menu->LeaveMap();
  } else if (GameManager* gm = GameManager::instance) {
    // The open panel is checked first; otherwise frozen time, as under the tutorial, makes the key
    // do nothing.
    if (gm->pausePanel->activeSelf())
      gm->Pause(2);
    else if (engine.time().timeScale > 0 && !gm->finishGameNotice->activeSelf())
      gm->Pause(0);
  }
}

}  // namespace korvane
