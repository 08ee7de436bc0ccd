#pragma once
// A challenge: a level won with every star, fought again with the waves and rewards of
// content/battle/challenges.json by the same rules. The briefing chooses it; the battle scene
// reads the choice when it is built. Like Menu.level it lives in memory only: "Retry" fights
// the challenge again, "Next Level" moves Menu.level on and so fights the next level itself.
#include <string>

#include "menu/endless_choice.h"
#include "menu/menu.h"
#include "menu/progress_keys.h"
#include "platform/settings_store.h"

namespace korvane {

struct Challenge {
  static inline int level = -1;  // the level index whose challenge was chosen; -1 for none

  // Whether the battle built for Menu.level is its challenge: a campaign battle (an endless one
  // is fought in the last level's place), chosen, and opened.
  static bool Fought(const SettingsStore& store) {
    return EndlessChoice::mode == EndlessChoice::kCampaign && level >= 0 && level == Menu::level &&
           progress_keys::ChallengeOpen(store, level);
  }
  // Where the battle built for Menu.level keeps its best stars; none for an endless battle.
  static std::string StarsKey(const SettingsStore& store) {
    if (EndlessChoice::mode != EndlessChoice::kCampaign) return {};
    return Fought(store) ? progress_keys::ChallengeStars(Menu::level)
                         : progress_keys::Stars(Menu::level);
  }
};

}  // namespace korvane
