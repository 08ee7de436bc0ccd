#pragma once
// The settings-store keys the menu reads and writes. "Tutorial" is the only capitalised one.
#include <algorithm>
#include <string>
#include <string_view>

#include "platform/settings_store.h"

namespace korvane::progress_keys {

inline constexpr std::string_view kLevel = "level";
inline constexpr std::string_view kCoin = "coin";
inline constexpr std::string_view kTutorial = "Tutorial";

// The kinds of upgrade, in the upgrade panel's order.
enum UpgradeKind : int {
  kCastleUpgrade,    // castle health
  kArmySizeUpgrade,  // deployments a battle allows
  kManaUpgrade,      // mana refill speed and unit cost
  kSwordUpgrade,     // swordsmen's blows
  kArcherUpgrade,    // arrows' damage
  kWitchUpgrade,     // witches' heal
  kUpgradeKinds
};

// Upgrade level keys, by kind.
inline constexpr std::string_view kUpgrade[kUpgradeKinds] = {
    "castlelevel", "armysizelevel", "manalevel", "swordlevel", "archerlevel", "witchlevel"};

// The game writes upgrade levels 0 to 9 only, and every per-level table has those ten entries.
// A level outside them (a store edited by hand) reads as the nearest one, never past a table.
inline constexpr int kTopUpgradeLevel = 9;
inline int UpgradeLevel(const SettingsStore& store, int type) {
  return std::clamp(store.GetInt(kUpgrade[type]), 0, kTopUpgradeLevel);
}

// Hero families: the index in decimal, no padding ("hero2", "usehero2").
inline std::string Hero(int index) {
  return "hero" + std::to_string(index);
}
inline std::string UseHero(int index) {
  return "usehero" + std::to_string(index);
}

}  // namespace korvane::progress_keys
