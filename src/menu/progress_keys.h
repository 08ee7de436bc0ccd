#pragma once
// The settings-store keys the menu reads and writes. "Tutorial" is the only capitalised one.
#include <string>
#include <string_view>

namespace korvane::progress_keys {

inline constexpr std::string_view kLevel = "level";
inline constexpr std::string_view kCoin = "coin";
inline constexpr std::string_view kTutorial = "Tutorial";

// Upgrade level keys in upgrade-type order: castle, army size, mana, sword, archer, witch.
inline constexpr std::string_view kUpgrade[6] = {"castlelevel", "armysizelevel", "manalevel",
                                                 "swordlevel",  "archerlevel",   "witchlevel"};

// Hero families: the index in decimal, no padding ("hero2", "usehero2").
inline std::string Hero(int index) {
  return "hero" + std::to_string(index);
}
inline std::string UseHero(int index) {
  return "usehero" + std::to_string(index);
}

}  // namespace korvane::progress_keys
