/*
 * Offers the endless and daily battles once the campaign is won, and records which was chosen in
 * statics that outlast the menu scene. OnFrame keeps the buttons and best score current; Play sets
 * the mode, day and level before it starts the game.
 */
#include "menu/endless_choice.h"

#include <chrono>
#include <cstdio>

#include "menu/menu.h"
#include "menu/progress_keys.h"
#include "platform/class_builder.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/settings_store.h"
#include "platform/ui_elements.h"
#include "platform/words.h"

namespace korvane {

int EndlessChoice::mode = EndlessChoice::kCampaign;
int EndlessChoice::day = 0;

KORVANE_DEFINE_CLASS(EndlessChoice) {
  KORVANE_STATIC(c, mode);
  KORVANE_STATIC(c, day);
  KORVANE_METHOD(c, Play);
  KORVANE_FIELD(c, menu);
  KORVANE_FIELD(c, buttons);
  KORVANE_FIELD(c, bestText);
}

void EndlessChoice::OnCreate() {
  // The static keeps its value between scenes, so without this a campaign battle after an endless
  // one would still count as endless.
  mode = kCampaign;
}

// Imported or erased progress changes both while the menu runs.
void EndlessChoice::OnFrame() {
  const SettingsStore& store = Engine::Get().store();
  const bool open = store.GetInt(progress_keys::kLevel) >= static_cast<int>(menu->reward.size());
  if (buttons->activeSelf() != open) buttons->SetActive(open);
  const int best = store.GetInt(progress_keys::kEndlessBest);
  // The text is made again just when the number changes, not in each frame.
  if (best == shownBest_) return;
  shownBest_ = best;
  bestText->text = Engine::Get().words().Count("endless.best", best);
}

void EndlessChoice::Play(int chosen) {
  if (chosen != kEndless && chosen != kDaily) return;
  mode = chosen;
  day = Today();
  // Uses the last level's place: with 10 rewards the index is 9.
  Menu::level = static_cast<int>(menu->reward.size()) - 1;
  menu->PlayGame();
}

int EndlessChoice::Today() {
  using namespace std::chrono;
  // Whole days since 1970-01-01 in UTC, so the day turns at midnight UTC, not local midnight.
  return static_cast<int>(floor<days>(system_clock::now()).time_since_epoch().count());
}

std::string EndlessChoice::DayText(int d) {
  using namespace std::chrono;
  // Reverses the count made by Today: day 31 gives "1970-02-01".
  const year_month_day date{sys_days{days{d}}};
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
  return text;
}

// The HUD's plate holds a short word; the end notice names the day.
std::string EndlessChoice::Title() {
  return Engine::Get().words().Text(mode == kDaily ? "endless.daily" : "endless.endless");
}

}  // namespace korvane
