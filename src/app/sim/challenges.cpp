/*
 * Pits the bot against each challenge twice, fully upgraded and with nothing bought, to see
 * whether the upgrades decide it. RunChallenges puts a progress line on the caller's options,
 * PlayChallenges works out how many levels to play and fights the pairs, and PrintChallenges turns
 * the reports into a table. PlayOne keeps the battles apart: it reseeds the engine, rewrites its
 * store and reloads the menu before a Campaign plays. The host's store is therefore scratch space,
 * erased before each battle.
 */
#include "app/sim/challenges.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <ostream>
#include <string>

#include "menu/menu.h"
#include "menu/progress_keys.h"
#include "platform/game_object.h"
#include "platform/random.h"
#include "platform/settings_store.h"
#include "platform/world.h"
#include "scenes/menu_scene.h"

namespace korvane {

namespace {

constexpr int kEveryLevelOpen = 1000;  // past the table: every marker shows

// Each battle draws from its own seed, the run's and the challenge's, so a row of the table
// plays alike whichever challenges were played before it.
BattleReport PlayOne(HeadlessHost& host, const CampaignOptions& options, int level, int upgrades,
                     std::uint64_t seed) {
  Engine& engine = host.engine();
  // Seed 7 and level 3 give 7003. Both battles of a level get the same value, so they start out
  // differing by their upgrades alone.
  engine.random().Seed(seed * 1000 + static_cast<std::uint64_t>(level));
  SettingsStore& store = engine.store();
  // What an earlier battle saved has to go first: this one starts from the keys set below and
  // nothing else.
  store.DeleteAll();
  store.SetInt(progress_keys::kTutorial, 1);
  store.SetInt(progress_keys::kLevel, kEveryLevelOpen);
  store.SetInt(progress_keys::Stars(level), progress_keys::kTopStars);
  for (std::string_view key : progress_keys::kUpgrade) store.SetInt(key, upgrades);
  // The menu is loaded after the store is filled and before the Campaign is made, since
  // PlayChallenge works from a running menu scene.
  engine.LoadSceneNow(kMenuSceneIndex);
  Campaign campaign(host, options);
  return campaign.PlayChallenge(level);
}

std::string Row(const BattleReport& b) {
  char text[96];
  // Rounding to whole seconds before splitting off the minutes makes 59.6 seconds print as 1:00,
  // not 0:60.
  const int seconds = static_cast<int>(std::lround(b.seconds));
  std::snprintf(text, sizeof text, "%s | %d:%02d | %.0f %% | %d",
                b.won    ? "won"
                : b.over ? "lost"
                         : "stalled",
                seconds / 60, seconds % 60, std::max(0.0f, b.castleHealth) / b.castleFull * 100,
                b.unitsFallen);
  return text;
}

}  // namespace

std::vector<ChallengeResult> PlayChallenges(HeadlessHost& host, const CampaignOptions& options,
                                            std::uint64_t seed) {
  const Menu* menu = nullptr;
  host.engine().LoadSceneNow(kMenuSceneIndex);
  if (const GameObject* o = host.engine().world().Find("Menu")) menu = o->GetComponent<Menu>();
  // Without a menu the count is 0, no challenge is played and RunChallenges returns 1.
  const int all = menu ? static_cast<int>(menu->towerLevel.size()) : 0;
  const int count = options.levels > 0 ? std::min(all, options.levels) : all;
  std::vector<ChallengeResult> results;
  for (int level = 0; level < count; ++level) {
    if (options.progress)
      options.progress("challenge " + std::to_string(level + 1) + "/" + std::to_string(count));
    ChallengeResult r;
    r.level = level;
    r.upgraded = PlayOne(host, options, level, progress_keys::kTopUpgradeLevel, seed);
    r.bare = PlayOne(host, options, level, 0, seed);
    results.push_back(r);
  }
  return results;
}

void PrintChallenges(const std::vector<ChallengeResult>& results, std::ostream& out) {
  out << "| challenge | every upgrade | battle time | castle left | units fallen | no upgrade | "
         "battle time | castle left | units fallen |\n";
  out << "|---|---|---|---|---|---|---|---|---|\n";
  int tuned = 0;
  for (const ChallengeResult& r : results) {
    out << "| " << r.level + 1 << " | " << Row(r.upgraded) << " | " << Row(r.bare) << " |\n";
    tuned += r.tuned();
  }
  out << "\n"
      << tuned << " of " << results.size()
      << " challenges won with every upgrade and lost with none.\n";
}

CLI::App* AddChallengesCommand(CLI::App& app, CampaignOptions& options) {
  CLI::App* command = app.add_subcommand(
      "challenges",
      "Plays each level's challenge with the bot, with every upgrade and with none, from a "
      "memory store, and prints a table.");
  command->fallthrough();
  command->add_option("--levels", options.levels, "challenges to play from the first; 0 for all")
      ->check(CLI::NonNegativeNumber);
  command
      ->add_option("--battle-seconds", options.battleSeconds,
                   "a battle still running after this is abandoned")
      ->check(CLI::PositiveNumber);
  return command;
}

int RunChallenges(HeadlessHost& host, const CampaignOptions& options, std::uint64_t seed,
                  std::ostream& out, std::ostream& progress) {
  CampaignOptions shown = options;
  shown.progress = [&progress](const std::string& line) {
    // The carriage return writes over the former line, and the spaces cover what a longer one left
    // behind.
    progress << '\r' << line << "          " << std::flush;
  };
  const std::vector<ChallengeResult> results = PlayChallenges(host, shown, seed);
  progress << '\r' << std::string(40, ' ') << '\r' << std::flush;
  PrintChallenges(results, out);
  // all_of is true for an empty list, so the first test keeps a run that played nothing from
  // counting as tuned.
  const bool tuned =
      !results.empty() && std::all_of(results.begin(), results.end(),
                                      [](const ChallengeResult& r) { return r.tuned(); });
  return tuned ? 0 : 1;
}

}  // namespace korvane
