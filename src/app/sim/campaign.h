#pragma once
// `korvane-sim campaign`: the bot plays the game from the menu, level after level, the way a
// player would: the title, the map (scrolled to the level's marker), the briefing's battle
// button, the loading screen, the battle, and back to the menu through the end notice, where
// it spends its coins. A lost battle is retried through the notice's button; a battle that
// never ends is left through the pause panel and counts as lost.
//
// The spending policy is fixed: before each battle the lowest upgrade is raised (ties in the
// panel's order) while the coins last; from the fifth win on, until a hero is owned, the coins
// are saved for the cheapest hero, who is equipped as soon as it is bought.
#include <CLI/CLI.hpp>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "app/sim/autoplay.h"

namespace korvane {

struct CampaignOptions {
  int attempts = 5;            // battles per level before the campaign gives up
  int levels = 0;              // levels to play from the first; 0 for all of them
  double battleSeconds = 600;  // a battle still running after this is abandoned
  std::function<void(const std::string&)> progress;  // one line at each step, when set
};

struct LevelResult {
  int level = 0;  // 0-based
  int attempts = 0;
  BattleReport last;                // the last battle fought at this level
  std::vector<std::string> bought;  // what the menu sold before the level's first battle
};

class Campaign {
 public:
  Campaign(HeadlessHost& host, CampaignOptions options);
  ~Campaign();
  Campaign(const Campaign&) = delete;
  Campaign& operator=(const Campaign&) = delete;

  // Plays from the running menu scene; the results of the levels played, the last one lost
  // when the campaign gave up.
  std::vector<LevelResult> Run();
  // One battle of a level's challenge from the running menu: through its marker and the
  // briefing's Challenge button, and back to the menu after. Throws when the briefing offers no
  // challenge or the battle built is not one.
  BattleReport PlayChallenge(int level);
  int levelCount() const { return levelCount_; }  // levels the last run set out to play

 private:
  void Shop(LevelResult& result, int levelsWon);
  void EnterBattle(int level, const char* button = "BattleButton");
  void ToMenu();
  void PastTitle();
  void WaitForScene(int index);
  int Coins() const;
  int PriceShown(const char* text) const;  // a price text of a panel, or -1 when it shows none
  void Progress(const std::string& line) const;

  Autoplay bot_;
  Engine& engine_;
  CampaignOptions options_;
  int levelCount_ = 0;
  bool keptLog_ = true;  // the log's keeping before the campaign turned it off
};

// The report: one row per level, then the totals.
void PrintCampaign(const std::vector<LevelResult>& results, int levelCount, std::ostream& out);

// The `campaign` subcommand of korvane-sim and its options (--attempts, --levels,
// --battle-seconds).
CLI::App* AddCampaignCommand(CLI::App& app, CampaignOptions& options);

// Builds the menu and runs the campaign: the table on `out`, a progress line on `progress`
// while it runs. Exit code 0 when every level it set out to play was won, 1 otherwise.
int RunCampaign(HeadlessHost& host, CampaignOptions options, std::ostream& out,
                std::ostream& progress);

}  // namespace korvane
