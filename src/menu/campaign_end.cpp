/*
 * Fills the campaign's closing board from the store each time it is shown, then switches its own
 * object on.
 */
#include "menu/campaign_end.h"

#include <algorithm>
#include <string>

#include "menu/progress_keys.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/settings_store.h"
#include "platform/ui_elements.h"

namespace korvane {

KORVANE_DEFINE_CLASS(CampaignEnd) {
  c.Method("Show", &CampaignEnd::Show);
  c.Method("Close", &CampaignEnd::Close);
  c.Field("levelsText", &CampaignEnd::levelsText);
  c.Field("coinsText", &CampaignEnd::coinsText);
  c.Field("levelCount", &CampaignEnd::levelCount);
}

// The stored "level" counts the levels won, one past the last once the campaign is won.
void CampaignEnd::Show() {
  const SettingsStore& store = Engine::Get().store();
  // The clamp keeps the line sensible for any stored number: with 10 levels, a stored 12 shows as
  // "10 of 10" and a negative one as "0 of 10". levelCount must not be below 0.
  const int won = std::clamp(store.GetInt(progress_keys::kLevel), 0, levelCount);
  levelsText->text = "Levels won: " + std::to_string(won) + " of " + std::to_string(levelCount);
  coinsText->text = "Coins: " + std::to_string(store.GetInt(progress_keys::kCoin));
  gameObject()->SetActive(true);
}

void CampaignEnd::Close() {
  gameObject()->SetActive(false);
}

}  // namespace korvane
