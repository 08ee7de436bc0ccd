#include "battle/endless_run.h"

#include <string>

#include "battle/endless_waves.h"
#include "battle/game_manager.h"
#include "battle/ui_manager.h"
#include "menu/endless_choice.h"
#include "menu/progress_keys.h"
#include "platform/class_builder.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/math.h"
#include "platform/settings_store.h"
#include "platform/ui_elements.h"
#include "platform/words.h"

namespace korvane {

EndlessRun* EndlessRun::instance = nullptr;

KORVANE_DEFINE_CLASS(EndlessRun) {
  KORVANE_STATIC(c, instance);
  KORVANE_FIELD(c, waveCoins);
  KORVANE_FIELD(c, resultText);
  KORVANE_FIELD(c, cleared);
  KORVANE_FIELD(c, coinsEarned);
  KORVANE_FIELD(c, ended);
}

EndlessRun::~EndlessRun() {
  if (instance == this) instance = nullptr;
}

void EndlessRun::OnCreate() {
  instance = this;
}

void EndlessRun::OnFrame() {
  if (ended) return;
  const GameManager& gm = *GameManager::instance;
  if (gm.finishGameNotice->activeInHierarchy()) {
    End();
    return;
  }
  // The last wave's clearing is the battle's win, which shows the notice in the same frame.
  const int now = gm.currentWave;
  if (now <= cleared) return;
  SettingsStore& store = Engine::Get().store();
  while (cleared < now) {
    ++cleared;
    const int paid = WaveCoins(waveCoins, cleared);
    coinsEarned = SaturatingAdd(coinsEarned, paid);
    store.SetInt(progress_keys::kCoin, SaturatingAdd(store.GetInt(progress_keys::kCoin), paid));
  }
  KeepBest(store);
}

void EndlessRun::KeepBest(SettingsStore& store) const {
  if (cleared > store.GetInt(progress_keys::kEndlessBest))
    store.SetInt(progress_keys::kEndlessBest, cleared);
}

// A won run (every wave of the record cleared) counts its last wave too, paid as the win.
void EndlessRun::End() {
  ended = true;
  const GameManager& gm = *GameManager::instance;
  SettingsStore& store = Engine::Get().store();
  if (gm.win) {
    cleared = gm.currentWave + 1;
    KeepBest(store);
  }
  const int best = store.GetInt(progress_keys::kEndlessBest);
  const Words& words = Engine::Get().words();
  resultText->text =
      EndlessChoice::mode == EndlessChoice::kDaily
          ? words.Fill("endless.dailyLine", {{"day", EndlessChoice::DayText(EndlessChoice::day)},
                                             {"wave", cleared},
                                             {"best", best}})
          : words.Fill("endless.cleared", {{"waves", cleared}, {"best", best}});
  // A win's notice shows the win's reward, as any level's; a loss's, what the waves paid.
  if (!gm.win)
    words.FillInto(UIManager::instance->coinsEarned->text, "notice.coins",
                   {{"coins", coinsEarned}});
}

}  // namespace korvane
