#pragma once
// `korvane-sim challenges`: the bot plays each level's challenge twice from the menu, through the
// map's marker and the briefing's Challenge button, once with every upgrade at its top level and
// once with none (no hero either way), on a store where every level is open and the challenge's
// level won with three stars. A challenge is tuned when the first battle is won and the second
// lost.
#include <CLI/CLI.hpp>
#include <cstdint>
#include <iosfwd>
#include <vector>

#include "app/sim/campaign.h"

namespace korvane {

struct ChallengeResult {
  int level = 0;  // 0-based
  BattleReport upgraded;
  BattleReport bare;
  bool tuned() const { return upgraded.won && !bare.won; }
};

// Plays the challenges of the first `options.levels` levels (every level for 0) from a fresh
// store each, each battle on a seed made from `seed` and the level; the store is left as the
// last battle left it.
std::vector<ChallengeResult> PlayChallenges(HeadlessHost& host, const CampaignOptions& options,
                                            std::uint64_t seed);

// The report: one row per challenge, then how many are tuned.
void PrintChallenges(const std::vector<ChallengeResult>& results, std::ostream& out);

// The `challenges` subcommand and its options (--levels, --battle-seconds).
CLI::App* AddChallengesCommand(CLI::App& app, CampaignOptions& options);

// Exit code 0 when every challenge played is tuned, 1 otherwise.
int RunChallenges(HeadlessHost& host, const CampaignOptions& options, std::uint64_t seed,
                  std::ostream& out, std::ostream& progress);

}  // namespace korvane
