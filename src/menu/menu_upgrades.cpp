#include <string>

#include "menu/menu.h"
#include "menu/progress_keys.h"
#include "menu/shop_note.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/settings_store.h"
#include "platform/ui_elements.h"

namespace korvane {

namespace {
constexpr int kUpgradeTypes = progress_keys::kUpgradeKinds;
constexpr int kTopLevel = 9;

bool IsUpgradeType(int type) {
  return type >= 0 && type < kUpgradeTypes;
}
int StoredLevel(int type) {
  return progress_keys::UpgradeLevel(Engine::Get().store(), type);
}
}  // namespace

std::vector<Image*>* Menu::PipBar(int type) {
  std::vector<Image*>* bars[kUpgradeTypes] = {&castleHpLevel, &armySizeLevel, &manaLevel,
                                              &swordLevel,    &archerLevel,   &witchLevel};
  return bars[type];
}

std::vector<int>* Menu::PriceTable(int type) {
  std::vector<int>* prices[kUpgradeTypes] = {&castleCost, &armysizeCost, &manaCost,
                                             &swordCost,  &archerCost,   &witchCost};
  return prices[type];
}

// The selected type stays as it was; its price is coloured for the balance of now, which a
// hero bought since may have lowered.
void Menu::ArmyUpgrade() {
  SlideIn(updatePanel);
  ColourUpgradePrice();
}

void Menu::ColourUpgradePrice() {
  if (!IsUpgradeType(upgradeType)) return;
  const int stored = StoredLevel(upgradeType);
  if (stored < kTopLevel) ColourPrice(*costUpgrade, (*PriceTable(upgradeType))[stored]);
}

// Only the six kinds can be chosen; another index (from a script) is ignored.
void Menu::UpgradeInfo(int index) {
  if (!IsUpgradeType(index)) return;
  upgradeType = index;
  upgradeNote->Hide();
  SetCostUpgrade();
  for (size_t i = 0; i < upgradeBorderLight.size(); ++i) {
    const bool selected = static_cast<int>(i) == index;
    upgradeBorderLight[i]->gameObject()->SetActive(selected);
    if (selected) upgradeInfo->text = textInfor[index];
  }
}

// At the top level the price text keeps whatever it showed before.
void Menu::SetCostUpgrade() {
  if (!IsUpgradeType(upgradeType)) return;
  const int stored = StoredLevel(upgradeType);
  if (stored >= kTopLevel) {
    upgradeButton->SetActive(false);
    return;
  }
  if (!upgradeButton->activeInHierarchy()) upgradeButton->SetActive(true);
  costUpgrade->text = std::to_string((*PriceTable(upgradeType))[stored]);
  ColourUpgradePrice();
}

// Strictly more coins than the price are needed.
void Menu::Upgrade() {
  if (!IsUpgradeType(upgradeType)) {
    SetCoinText();
    return;
  }
  const int stored = StoredLevel(upgradeType);
  if (stored >= kTopLevel) {
    LoadUpgrade();
    SetCoinText();
    return;
  }
  SettingsStore& store = Engine::Get().store();
  const int coins = store.GetInt(progress_keys::kCoin);
  const int price = (*PriceTable(upgradeType))[stored];
  if (coins <= price) {
    SetCoinText();
    upgradeNote->Show(NeedsCoins(price, coins));
    return;
  }
  store.SetInt(progress_keys::kUpgrade[upgradeType], stored + 1);
  store.SetInt(progress_keys::kCoin, coins - price);
  SetCostUpgrade();
  if (StoredLevel(upgradeType) == kTopLevel) upgradeButton->SetActive(false);
  LoadUpgrade();
  SetCoinText();
}

// A bar fills from its end towards its start; pips are only ever set, as levels only rise.
void Menu::LoadUpgrade() {
  for (int type = 0; type < kUpgradeTypes; ++type) {
    std::vector<Image*>& bar = *PipBar(type);
    const int length = static_cast<int>(bar.size());
    const int stored = StoredLevel(type);
    if (stored < 1 || stored > length) continue;
    for (int i = length - stored; i < length; ++i) bar[i]->sprite = upgraded;
  }
}

}  // namespace korvane
