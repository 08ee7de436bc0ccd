#pragma once
// Every settings-store key the game reads and writes, owned here; the other folders and the
// progress code use these. "Tutorial" and "gameSpeed" are the only ones not in lower case.
#include <algorithm>
#include <iterator>
#include <string>
#include <string_view>

#include "platform/languages.h"
#include "platform/settings_store.h"

namespace korvane::progress_keys {

inline constexpr std::string_view kLevel = "level";
inline constexpr std::string_view kCoin = "coin";
inline constexpr std::string_view kTutorial = "Tutorial";
inline constexpr std::string_view kMusic = "music";          // 0 on, 1 off
inline constexpr std::string_view kSound = "sound";          // 0 on, 1 off
inline constexpr std::string_view kTotalSlot = "totalslot";  // unlocked slots; nothing writes it
inline constexpr std::string_view kGameSpeed = "gameSpeed";  // 2 for 2x; anything else is 1x
inline constexpr std::string_view kEndlessBest = "endlessbest";      // most waves a run cleared
inline constexpr std::string_view kDailyVerified = "dailyverified";  // daily codes verified here
// The player's language: 0 follows the system's, 1 to 9 a language of kLanguages (1 English).
inline constexpr std::string_view kLanguage = "language";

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

// The language the player chose, an index into kLanguages, or -1 while the system's is
// followed (0 or a value no language has).
inline int StoredLanguage(const SettingsStore& store) {
  const int stored = store.GetInt(kLanguage);
  return stored >= 1 && stored <= kLanguageCount ? stored - 1 : -1;
}
inline void StoreLanguage(SettingsStore& store, int language) {
  store.SetInt(kLanguage, language + 1);
}

// Hero families: the index in decimal, no padding ("hero2", "usehero2").
inline constexpr std::string_view kHeroFamily = "hero";
inline constexpr std::string_view kUseHeroFamily = "usehero";
inline std::string Hero(int index) {
  return std::string(kHeroFamily) + std::to_string(index);
}
inline std::string UseHero(int index) {
  return std::string(kUseHeroFamily) + std::to_string(index);
}

// The settings panel's keys. A volume is 1 to 100; 0 (never written) is full volume, and a
// volume of 0 is its switch turned off, so the switch and the volume never disagree.
inline constexpr std::string_view kMusicVolume = "musicvolume";
inline constexpr std::string_view kSoundVolume = "soundvolume";
inline constexpr std::string_view kColourSafeBars = "colourbars";  // 1: bars told apart by shape
inline constexpr std::string_view kFewerEffects = "fewereffects";  // 1: fewer moving effects
inline constexpr std::string_view kDefeats = "defeats";  // battles lost; picks the next defeat tip

// A level's best stars, 0 to 3, by level index as "level" counts levels ("stars0" is level 1),
// and the best stars of its challenge ("challengestars0"); the index as the hero families
// spell theirs.
inline constexpr int kTopStars = 3;
inline constexpr std::string_view kStarsFamily = "stars";
inline constexpr std::string_view kChallengeStarsFamily = "challengestars";
inline std::string Stars(int level) {
  return std::string(kStarsFamily) + std::to_string(level);
}
inline std::string ChallengeStars(int level) {
  return std::string(kChallengeStarsFamily) + std::to_string(level);
}
// A level won with every star opens its challenge; a value past the top (a store edited by hand)
// counts as the top.
inline bool ChallengeOpen(const SettingsStore& store, int level) {
  return store.GetInt(Stars(level)) >= kTopStars;
}

// 1 once the bestiary's kind has been met in a battle: an enemy kind by its index
// ("metgoblin", "metshieldman", "metwitch", "metboss"), a hero by its index ("methero0").
inline constexpr std::string_view kMetFamily = "met";
inline constexpr std::string_view kMetHeroFamily = "methero";
inline constexpr std::string_view kEnemyKinds[] = {"goblin", "shieldman", "witch", "boss"};
inline constexpr int kEnemyKindCount = static_cast<int>(std::size(kEnemyKinds));
inline std::string MetEnemy(int index) {
  return std::string(kMetFamily) +
         std::string(kEnemyKinds[std::clamp(index, 0, kEnemyKindCount - 1)]);
}
inline std::string MetHero(int index) {
  return std::string(kMetHeroFamily) + std::to_string(index);
}

// Achievements, 1 once earned, by the names of content/menu/achievements.json
// ("achievementfirstwin"); first-time hints, 1 once shown ("hintboss", "hintreserve",
// "hintlocked").
inline constexpr std::string_view kAchievementFamily = "achievement";
inline constexpr std::string_view kHintFamily = "hint";
inline std::string Achievement(std::string_view name) {
  return std::string(kAchievementFamily) + std::string(name);
}
inline std::string Hint(std::string_view name) {
  return std::string(kHintFamily) + std::string(name);
}

// The keys with a name of their own; with the families, every key there is.
inline constexpr std::string_view kNamedKeys[] = {
    kLevel,         kCoin,        kTutorial,    kMusic,          kSound,        kTotalSlot,
    kGameSpeed,     kMusicVolume, kSoundVolume, kColourSafeBars, kFewerEffects, kEndlessBest,
    kDailyVerified, kDefeats,     kLanguage,    kUpgrade[0],     kUpgrade[1],   kUpgrade[2],
    kUpgrade[3],    kUpgrade[4],  kUpgrade[5]};
static_assert(std::size(kNamedKeys) == 15 + kUpgradeKinds, "every upgrade key is listed");

// The index of a key of `family` as the numbered families spell it (decimal, no leading zero),
// or -1 for any other key.
constexpr long long IndexAfter(std::string_view key, std::string_view family) {
  if (!key.starts_with(family)) return -1;
  const std::string_view digits = key.substr(family.size());
  if (digits.empty() || digits.size() > 9 || (digits[0] == '0' && digits.size() > 1)) return -1;
  long long index = 0;
  for (const char d : digits) {
    if (d < '0' || d > '9') return -1;
    index = index * 10 + (d - '0');
  }
  return index;
}

// The hero index of a key of either hero family as the families spell it, or -1 for any other
// key.
constexpr long long HeroIndex(std::string_view key) {
  return key.starts_with(kUseHeroFamily) ? IndexAfter(key, kUseHeroFamily)
                                         : IndexAfter(key, kHeroFamily);
}

// Whether `key` is of a family named by content: `family` and then lower-case letters and digits.
constexpr bool IsNamedAfter(std::string_view key, std::string_view family) {
  if (!key.starts_with(family) || key.size() == family.size()) return false;
  for (const char c : key.substr(family.size()))
    if ((c < 'a' || c > 'z') && (c < '0' || c > '9')) return false;
  return true;
}

// Whether the game reads or writes `key`: one of the named keys, a family's or an enemy kind's
// "met" key.
constexpr bool IsStoreKey(std::string_view key) {
  const auto met = [key](std::string_view kind) {
    return key.size() == kMetFamily.size() + kind.size() && key.starts_with(kMetFamily) &&
           key.ends_with(kind);
  };
  return std::find(std::begin(kNamedKeys), std::end(kNamedKeys), key) != std::end(kNamedKeys) ||
         HeroIndex(key) >= 0 || IndexAfter(key, kStarsFamily) >= 0 ||
         IndexAfter(key, kChallengeStarsFamily) >= 0 || IndexAfter(key, kMetHeroFamily) >= 0 ||
         std::any_of(std::begin(kEnemyKinds), std::end(kEnemyKinds), met) ||
         IsNamedAfter(key, kAchievementFamily) || IsNamedAfter(key, kHintFamily);
}

}  // namespace korvane::progress_keys
