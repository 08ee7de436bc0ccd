#include <algorithm>
#include <string>

#include "menu/challenge.h"
#include "menu/loading_routine.h"
#include "menu/menu.h"
#include "menu/progress_keys.h"
#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/settings_store.h"
#include "platform/ui_elements.h"
#include "platform/ui_events.h"
#include "platform/words.h"
#include "presentation/game_audio.h"

namespace korvane {

namespace {
constexpr int kMapMusic = 1;  // bgAudio entry played on the level map
}  // namespace

// After the last level is won the stored value equals the number of levels, so the marker
// count bounds the loop.
void Menu::ShowLevelUnlocked() {
  const int open = Engine::Get().store().GetInt(progress_keys::kLevel);
  for (int i = 0; i <= open && i < static_cast<int>(towerLevel.size()); ++i)
    towerLevel[i]->SetActive(true);
}

void Menu::ToLevelSelect() {
  Audio* audio = Audio::instance;
  audio->source2->clip = audio->bgAudio[kMapMusic];
  audio->source2->Play();
  audio->source2->loop = true;
  roadMap->SetActive(true);
  smallPanel->SetActive(true);
}

void Menu::ScrollAgain() {
  bgScroll->enabled = true;
}

// Whether the level is open is not checked: the map offers only the markers of open levels.
// The map offers only the levels of its reward table; another index (from a script) is ignored.
void Menu::SelectLevel(int currentLevel) {
  if (currentLevel < 0 || currentLevel >= static_cast<int>(reward.size())) return;
  level = currentLevel;
  SetBattleInfo();
  LoadBattleHero();
  SetMapAvatar();
  battleInfo->SetActive(true);
}

void Menu::SetBattleInfo() {
  const Words& words = Engine::Get().words();
  levelText->text = words.Fill("briefing.title", {{"level", level + 1}});
  coinReward->text = words.Fill("briefing.reward", {{"reward", reward[level]}});
}

// The row shows ownership, not the equipped hero; a picture once set is never taken back.
void Menu::LoadBattleHero() {
  for (size_t i = 0; i < heroCanEquip.size(); ++i)
    if (Engine::Get().store().GetInt(progress_keys::Hero(static_cast<int>(i))) == 1)
      heroCanEquip[i]->sprite = heroSprite[i];
}

// Bands of five levels; indices past the last band leave the picture as it is.
void Menu::SetMapAvatar() {
  if (level <= 4)
    mapAvatar->sprite = MapAvatarSpr[0];
  else if (level <= 9)
    mapAvatar->sprite = MapAvatarSpr[1];
  else if (level <= 14)
    mapAvatar->sprite = MapAvatarSpr[2];
  else if (level <= 19)
    mapAvatar->sprite = MapAvatarSpr[3];
}

void Menu::PlayGame() {
  Audio::instance->source2->Stop();
  LoadNewGameMenu();
}

void Menu::Selectlevel() {
  LoadNewGameMenu();
}

// After the last level is won the stored value is past the table: the last level is started.
void Menu::Continue() {
  Challenge::level = -1;
  const int newest = Engine::Get().store().GetInt(progress_keys::kLevel);
  level = std::clamp(newest, 0, static_cast<int>(reward.size()) - 1);
  Selectlevel();
}

void Menu::LeaveMap() {
  roadMap->SetActive(false);
  smallPanel->SetActive(false);
}

void Menu::LoadNewGameMenu() {
  Loadingscreen->SetActive(true);
  StartRoutine(LoadlevelwithSLiderBar());
}

std::unique_ptr<Routine> Menu::LoadlevelwithSLiderBar() {
  return std::make_unique<LoadingRoutine>(ao);
}

}  // namespace korvane
