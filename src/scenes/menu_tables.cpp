// The menu's tables, read and checked before anything is built.
#include <string>
#include <vector>

#include "menu/achievements.h"
#include "scenes/battle_scene.h"
#include "scenes/menu_builder.h"

namespace korvane {

namespace {

constexpr std::string_view kBattleRewardsFile =
    "battle/tables.json";  // holds the battle's coinReward

// The briefing promises what a win pays, so both tables must agree entry for entry.
std::vector<int> CheckedRewards(const ContentDocument& briefing, const ContentDocument& battle) {
  const ContentReader shown = briefing.root().Array("reward", 1);
  const ContentReader paid = battle.root().Array("coinReward", 1);
  std::vector<int> reward;
  for (size_t i = 0; i < shown.size(); ++i) reward.push_back(shown.At(i).AsInt(0));
  bool same = paid.size() == reward.size();
  for (size_t i = 0; same && i < reward.size(); ++i) same = paid.At(i).AsInt(0) == reward[i];
  if (!same)
    throw ContentError(briefing.file + ": /reward: expected the same rewards as " + battle.file +
                       ": /coinReward, so the briefing shows what a win pays");
  return reward;
}

}  // namespace

MenuTables ReadMenuTables(const Assets& tables) {
  MenuTables t{tables.Open("menu/layout.json"),
               tables.Open("menu/upgrades.json"),
               tables.Open("menu/heroes.json"),
               tables.Open("menu/credits.json"),
               tables.Open("menu/briefing.json"),
               tables.Open("art/map_markers.json"),
               {}};
  t.reward = CheckedRewards(t.briefing, tables.Open(kBattleRewardsFile));
  t.progress = tables.Open("menu/progress.json");
  t.settings = tables.Open("menu/settings.json");
  t.achievements = tables.Open("menu/achievements.json");
  ReadAchievements(t.achievements.root());
  // The briefing shows a challenge's reward, which the challenge's battle pays.
  const ContentDocument challenges = tables.Open(kChallengesFile);
  const ContentReader paid = challenges.root().Array("coinReward", t.reward.size());
  for (size_t i = 0; i < t.reward.size(); ++i) t.challengeReward.push_back(paid.At(i).AsInt(0));
  t.bestiary = tables.Open("menu/bestiary.json");
  t.bestiary.root().Array("enemies", progress_keys::kEnemyKindCount);
  t.bestiary.root().Array("heroes", kHeroes);
  t.upgrades.root().Array("types", kUpgradeTypes);
  t.heroes.root().Array("heroes", kHeroes);
  return t;
}

}  // namespace korvane
