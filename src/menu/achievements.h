#pragma once
// Achievements: a table from content/menu/achievements.json, each earned once and kept in the
// store under "achievement" + its name. Most read their progress from keys the game already
// keeps (levels won, stars, heroes, upgrades, coins, the endless best, daily battles
// verified); three are marked by the battle as they happen (AchievementWatch). The
// `Achievements` behaviour, one in each scene, earns what the store shows when it is asked (the
// menu's buy buttons, the battle's end notice) and tells each in a toast that takes no press.
// Achievements watch and never change what happens.
//
// A battle allocates nothing while it runs, so there every string is made when the scene is
// built, and the keys the battle earns are written as it is left (a new key is a new entry):
// until then the toast has told of them and the panel-less battle reads them as earned.
#include <string>
#include <string_view>
#include <vector>

#include "platform/behaviour.h"

namespace korvane {

class Words;

class ContentReader;
class GameObject;
class SettingsStore;
class Text;

// The achievements the battle marks itself, by name.
inline constexpr std::string_view kNoLosses = "nolosses", kMerge3 = "merge3",
                                  kBossSlayer = "bossslayer";

struct AchievementDef {
  std::string name, title, what;
  std::string counts;  // what the progress reads (content/menu/achievements.json)
  int goal = 1;
  std::string key;    // its store key
  std::string toast;  // "Achievement: " and the title, in the player's language
};

// The table; throws ContentError for an unknown `counts`, a repeated name, or an "earned" one
// the battle never marks.
std::vector<AchievementDef> ReadAchievements(const ContentReader& root);
// Turns the table's title and what, keys of the text tables, into the player's language's words
// and makes each toast; a ContentError names a key the tables lack.
void TellAchievements(std::vector<AchievementDef>& table, const Words& words);

// What a game's progress holds: the store keys of each level's stars and of each hero.
struct AchievementScope {
  std::vector<std::string> starKeys, heroKeys;
};
AchievementScope ScopeOf(int levels, int heroes);

// Progress towards `a`, 0 to its goal.
int AchievementProgress(const SettingsStore& store, const AchievementDef& a,
                        const AchievementScope& scope);
bool Earned(const SettingsStore& store, const AchievementDef& a);

class Achievements : public Behaviour {
  KORVANE_CLASS(Achievements)
 public:
  static constexpr int kToastFrames = 180;

  std::vector<AchievementDef> table;
  AchievementScope scope;
  GameObject* toast = nullptr;  // a plate that takes no press
  Text* toastText = nullptr;
  GameObject* waitFor = nullptr;  // while set and off, toasts wait (the battle's end notice)
  bool writeOnLeaving = false;    // the battle's: keys are written as the scene goes

  Achievements() = default;
  Achievements(const Achievements&) = default;
  ~Achievements() override;

  void OnCreate() override;
  void OnFrame() override;

  // Marks one the battle saw happen; earned ones and unknown names change nothing.
  void Mark(std::string_view name);
  void Check();                       // earns every one the store now shows, a toast each
  bool IsEarned(size_t index) const;  // in the store, or earned in this scene

  static Achievements* instance;  // the scene's, or null

 private:
  void Earn(size_t index);
  std::vector<size_t> unwritten_;  // indices in the table: earned here, written as the scene goes
  std::vector<size_t> queue_;      // of the toasts still to show
  int toastLeft_ = 0;
  bool checkedAtEnd_ = false;
};

}  // namespace korvane
