/*
 * Keeps the briefing's stars and challenge line in step with Menu::level. Show runs on activation,
 * when the stored stars may have changed, and from OnFrame when the level differs from the one
 * last shown.
 */
#include "menu/briefing_stars.h"

#include <string>

#include "menu/challenge.h"
#include "platform/class_builder.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/settings_store.h"
#include "platform/words.h"

namespace korvane {

KORVANE_DEFINE_CLASS(BriefingStars) {
  KORVANE_METHOD(c, Choose);
}

void BriefingStars::OnActivate() {
  Show();
}

void BriefingStars::OnFrame() {
  if (shown_ != Menu::level) Show();
}

void BriefingStars::Show() {
  // Recorded before the range test, so a level without a reward entry does not make OnFrame call
  // Show again each frame.
  shown_ = Menu::level;
  if (Menu::level < 0 || Menu::level >= static_cast<int>(challengeReward.size())) return;
  const SettingsStore& store = Engine::Get().store();
  const Words& words = Engine::Get().words();
  level.Show(store.GetInt(progress_keys::Stars(Menu::level)));
  const bool open = progress_keys::ChallengeOpen(store, Menu::level);
  challengeButton->SetActive(open);
  for (Image* star : challenge.stars) star->gameObject()->SetActive(open);
  if (open) {
    challenge.Show(store.GetInt(progress_keys::ChallengeStars(Menu::level)));
    challengeLine->text =
        words.Fill("briefing.challengeReward",
                   {{"reward", challengeReward[static_cast<size_t>(Menu::level)]}});
  } else {
    challengeLine->text = words.Count("briefing.challengeLocked", progress_keys::kTopStars);
  }
}

void BriefingStars::Choose(int challenged) {
  // Any value but 1 clears an earlier choice, so playing the level itself does not start its
  // challenge.
  Challenge::level = challenged == 1 ? Menu::level : -1;
}

}  // namespace korvane
