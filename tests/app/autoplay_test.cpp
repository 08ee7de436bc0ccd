// The player bot against the game's own content: a first battle won from a fresh store, one
// game per seed and script, and the opening of the campaign played from the menu.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/common/content_dirs.h"
#include "app/sim/campaign.h"
#include "app/sim/challenges.h"
#include "app/sim/script_runner.h"
#include "backends/headless/headless_host.h"
#include "menu/menu.h"
#include "platform/log.h"
#include "scenes/game_scenes.h"

namespace korvane {
namespace {

using nlohmann::json;

// A game on a fresh memory store with the given seed, as korvane-sim builds it.
class Game {
 public:
  explicit Game(std::uint64_t seed) : host_(Def(seed)) {
    Log::Clear();
    Menu::level = 0;
    RegisterGameScenes(host_.engine(), {DefaultContentDir()});
  }

  // Runs a scenario script; what it printed, one JSON object per line.
  std::string Script(const std::string& text) {
    std::ostringstream out, errors;
    std::istringstream in(text);
    EXPECT_EQ(ScriptRunner(host_, out).Run(in, errors), 0) << errors.str();
    return out.str();
  }

  HeadlessHost& host() { return host_; }

 private:
  static EngineDef Def(std::uint64_t seed) {
    EngineDef def;
    def.seed = seed;
    return def;
  }
  HeadlessHost host_;
};

json LastLine(const std::string& out) {
  const size_t end = out.find_last_not_of('\n');
  const size_t start = out.rfind('\n', end);
  return json::parse(out.substr(start == std::string::npos ? 0 : start + 1, end + 1));
}

TEST(AutoplayTest, WinsTheFirstBattleFromAFreshStoreThroughTheTutorial) {
  Game game(7);
  const std::string out =
      game.Script("scene load 1\nautoplay 300\nstore get Tutorial\nstore get level\n");
  std::vector<json> lines;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) lines.push_back(json::parse(line));
  ASSERT_EQ(lines.size(), 3u) << out;
  const json& battle = lines[0];
  EXPECT_EQ(battle["level"], 1);
  EXPECT_TRUE(battle["over"]);
  EXPECT_TRUE(battle["won"]) << battle;
  EXPECT_GT(battle["castleHealth"].get<double>(), 0);
  EXPECT_EQ(battle["coinsEarned"], 50);
  // About a minute of play, three at most.
  EXPECT_GE(battle["seconds"].get<double>(), 45);
  EXPECT_LE(battle["seconds"].get<double>(), 180);
  EXPECT_EQ(lines[1]["value"], 1) << "the tutorial was closed through its button";
  EXPECT_EQ(lines[2]["value"], 1) << "the win unlocked level 2";
}

TEST(AutoplayTest, ASeedAndAScriptGiveOneGame) {
  const std::string script = "store set Tutorial 1\nscene load 1\nautoplay 40\ndump\ntime\n";
  auto run = [&](std::uint64_t seed) {
    return std::hash<std::string>{}(Game(seed).Script(script));
  };
  const size_t first = run(3);
  EXPECT_EQ(run(3), first);
  // The hash holds the battle: another seed draws other icons and lanes, and so another game.
  EXPECT_NE(run(4), first);
}

TEST(AutoplayTest, AFinishedBattleGoesOnThroughItsNoticeButton) {
  Game game(5);
  const std::string out = game.Script(
      "store set Tutorial 1\nscene load 1\nautoplay 300\nautoplay 1\nstatic get Menu.level\n");
  EXPECT_EQ(LastLine(out)["value"], 1) << "after the win, \"Next Level\" fought level 2\n" << out;
}

TEST(AutoplayTest, RefusesToPlayWhereNoBattleRuns) {
  Game game(1);
  std::ostringstream out, errors;
  std::istringstream in("autoplay 5\n");
  EXPECT_EQ(ScriptRunner(game.host(), out).Run(in, errors), 2);
  EXPECT_NE(errors.str().find("1: autoplay plays a battle"), std::string::npos) << errors.str();
}

// The endless run from the map with every upgrade and the Samurai: the bot clears waves until
// its army is spent or the castle falls, each wave paid from the table and the best kept.
TEST(AutoplayTest, PlaysAnEndlessRunFromTheMapToItsEnd) {
  Game game(1);
  std::string script =
      "store set level 20\nstore set Tutorial 1\nstore set hero2 1\nstore set usehero2 1\n";
  for (const char* upgrade :
       {"castlelevel", "armysizelevel", "manalevel", "swordlevel", "archerlevel", "witchlevel"})
    script += std::string("store set ") + upgrade + " 9\n";
  script +=
      "scene load Menu\nframes 2\ncall Notice Complete on TitleNotice\ncall Menu ToLevelSelect\n"
      "frames 2\ncall EndlessChoice Play 1\nseconds 3\nautoplay 3600\n";
  const json battle = LastLine(game.Script(script));
  EXPECT_TRUE(battle["over"]) << battle;
  EXPECT_FALSE(battle["won"]) << battle;
  const json run = LastLine(game.Script("dump EndlessRun\n"))["behaviours"]["EndlessRun"];
  EXPECT_GE(run["cleared"].get<int>(), 15) << "a full army holds many waves: " << run;
  EXPECT_EQ(run["coinsEarned"], battle["coinsEarned"]) << "the waves paid every coin earned";
  EXPECT_EQ(LastLine(game.Script("store get endlessbest\n"))["value"], run["cleared"]);
}

// The opening of the campaign from the menu, buying as it goes: each level falls within two
// battles, and the coins of the wins are what the menu sold from.
TEST(CampaignTest, TheFirstLevelsFallWithinTwoBattlesEach) {
  Game game(1);
  game.host().engine().LoadSceneNow(0);
  CampaignOptions options;
  options.levels = 5;
  options.attempts = 2;
  Campaign campaign(game.host(), options);
  const std::vector<LevelResult> results = campaign.Run();
  ASSERT_EQ(results.size(), 5u);
  int earned = 0;
  for (const LevelResult& r : results) {
    EXPECT_TRUE(r.last.won) << "level " << r.level + 1 << " after " << r.attempts << " battles";
    EXPECT_LE(r.attempts, 2);
    earned += r.last.coinsEarned;
  }
  EXPECT_EQ(results[0].attempts, 1) << "level 1 falls at the first battle";
  EXPECT_TRUE(results[0].bought.empty()) << "nothing is bought before the first coin";
  bool bought = false;
  for (const LevelResult& r : results) bought = bought || !r.bought.empty();
  EXPECT_TRUE(bought) << "the coins bought upgrades on the way";
  EXPECT_LT(game.host().engine().store().GetInt("coin"), earned);

  std::ostringstream table;
  PrintCampaign(results, campaign.levelCount(), table);
  EXPECT_NE(table.str().find("| 5 | "), std::string::npos) << table.str();
  EXPECT_NE(table.str().find("5 of 5 levels won"), std::string::npos) << table.str();
}

// The command line: `campaign` from a fresh store, or from the settings file it is given, which
// then holds what the campaign won.
TEST(CampaignTest, TheCommandPrintsItsTableAndKeepsAGivenStore) {
  const std::filesystem::path dir =
      std::filesystem::path(::testing::TempDir()) / "korvane_campaign_test";
  std::filesystem::create_directories(dir);
  const std::filesystem::path settings = dir / "settings.txt";
  std::filesystem::remove(settings);
  auto sim = [&](const std::string& args, std::string& out) {
    const std::string command = std::string("'") + KORVANE_SIM_PATH + "' " + args + " > '" +
                                (dir / "out").string() + "' 2> /dev/null < /dev/null";
    const int status = std::system(command.c_str());
    std::ifstream file(dir / "out");
    out.assign(std::istreambuf_iterator<char>(file), {});
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  std::string out;
  EXPECT_EQ(sim("campaign --levels 1 --attempts 1 --seed 2", out), 0);
  EXPECT_NE(out.find("| 1 | 1 | won |"), std::string::npos) << out;
  EXPECT_EQ(sim("campaign --levels 1 --settings '" + settings.string() + "'", out), 0);
  std::ofstream(dir / "script") << "store get level\nstore get coin\n";
  EXPECT_EQ(sim("--settings '" + settings.string() + "' '" + (dir / "script").string() + "'", out),
            0);
  EXPECT_EQ(out, "{\"key\":\"level\",\"value\":1}\n{\"key\":\"coin\",\"value\":50}\n");
  EXPECT_EQ(sim("campaign --attempts 0", out), 2)
      << "a campaign needs one battle per level at least";
}

// The bot plays the first challenge from the menu, through the briefing's Challenge button, as
// docs/balance.md reports every challenge: won with every upgrade, lost with none.
TEST(ChallengeTest, TheFirstChallengeFallsToEveryUpgradeAndHoldsAgainstNone) {
  Game game(1);
  CampaignOptions options;
  options.levels = 1;
  const std::vector<ChallengeResult> results = PlayChallenges(game.host(), options, 1);
  ASSERT_EQ(results.size(), 1u);
  EXPECT_TRUE(results[0].upgraded.won);
  EXPECT_EQ(results[0].upgraded.coinsEarned, 150) << "the challenge's own reward";
  EXPECT_TRUE(results[0].bare.over);
  EXPECT_FALSE(results[0].bare.won);
  EXPECT_EQ(game.host().engine().store().GetInt("challengestars0"), 0) << "a loss keeps none";

  std::ostringstream table;
  PrintChallenges(results, table);
  EXPECT_NE(table.str().find("| 1 | won | "), std::string::npos) << table.str();
  EXPECT_NE(table.str().find("1 of 1 challenges won with every upgrade and lost with none."),
            std::string::npos)
      << table.str();
}

}  // namespace
}  // namespace korvane
