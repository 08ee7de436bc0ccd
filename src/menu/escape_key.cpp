#include "menu/escape_key.h"

#include <cmath>

#include "battle/game_manager.h"
#include "menu/achievements_panel.h"
#include "menu/bestiary.h"
#include "menu/menu.h"
#include "menu/settings_panel.h"
#include "platform/class_builder.h"
#include "platform/engine.h"
#include "platform/game_object.h"

namespace korvane {

KORVANE_DEFINE_CLASS(EscapeKey) {
  KORVANE_FIELD(c, menu);
}

namespace {

// One step back, as the open screen's close or back button goes: the briefing, the credits or
// a shop, else the map. The campaign's end is left by its own button only.
void BackOut(Menu& menu, Bestiary* bestiary) {
  if (menu.campaignEnd->activeSelf()) return;
  if (bestiary && bestiary->panel->activeSelf()) {
    bestiary->Close();
  } else if (menu.battleInfo->activeSelf()) {
    menu.Exit(3);
    menu.ScrollAgain();
  } else if (menu.creditPanel->activeSelf()) {
    menu.Exit(4);
  } else if (menu.transparentPanel->activeSelf()) {
    // The shop slid in lies nearer its shown place than the other.
    const bool upgrades =
        std::fabs(menu.updatePanel->position().y) < std::fabs(menu.heroPanel->position().y);
    menu.Exit(upgrades ? 0 : 1);
  } else if (menu.roadMap->activeSelf()) {
    menu.LeaveMap();
  }
}

}  // namespace

void EscapeKey::OnFrame() {
  Engine& engine = Engine::Get();
  if (!engine.input().KeyWentDown("escape")) return;
  if (settings && settings->board->activeSelf()) {
    settings->Close();
  } else if (achievements && achievements->board->activeSelf()) {
    achievements->Close();
  } else if (menu) {
    BackOut(*menu, bestiary);
  } else if (GameManager* gm = GameManager::instance) {
    if (gm->pausePanel->activeSelf())
      gm->Pause(2);
    else if (engine.time().timeScale > 0 && !gm->finishGameNotice->activeSelf())
      gm->Pause(0);
  }
}

}  // namespace korvane
