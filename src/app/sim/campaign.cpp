/*
 * Plays the game level after level by tapping named menu objects through the bot. For each level
 * Run gets past the title or map, shops, enters the battle from the map and fights it up to the
 * allowed number of attempts, then returns to the menu; the first level left unwon ends the run.
 * Coins and upgrade levels are read from the store, prices from the labels on screen. RunCampaign
 * loads the menu scene that Run requires, prints the table and turns the outcome into an exit
 * code.
 */
#include "app/sim/campaign.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <ostream>
#include <stdexcept>
#include <utility>

#include "app/sim/script_line.h"
#include "battle/game_manager.h"
#include "menu/challenge.h"
#include "menu/menu.h"
#include "menu/progress_keys.h"
#include "platform/game_object.h"
#include "platform/host/event_log.h"
#include "platform/log.h"
#include "platform/scene_manager.h"
#include "platform/settings_store.h"
#include "platform/ui_elements.h"
#include "platform/world.h"
#include "scenes/battle_scene.h"
#include "scenes/menu_scene.h"

namespace korvane {

namespace {

constexpr int kSlideFrames = 50;  // a panel's slide, in or out, is over by then
constexpr int kLoadFrames = 600;  // the loading screen hands over well before this
constexpr int kScrollMoves = 12;
constexpr int kHeroes = 4;
constexpr int kSaveForHeroFrom = 5;  // levels won before the coins go to a hero first
constexpr const char* kUpgradeNames[progress_keys::kUpgradeKinds] = {"castle", "army",   "mana",
                                                                     "sword",  "archer", "witch"};

// Rounds to the nearest second before splitting: 125.6 becomes 126 and prints as 2:06.
std::string Clock(double seconds) {
  const int whole = static_cast<int>(std::lround(seconds));
  char buf[16];
  std::snprintf(buf, sizeof buf, "%d:%02d", whole / 60, whole % 60);
  return buf;
}

}  // namespace

Campaign::Campaign(HeadlessHost& host, CampaignOptions options)
    : bot_(host), engine_(host.engine()), options_(std::move(options)) {
  // Nothing asks a campaign for its events or log lines, which would grow all the way.
  engine_.events().recording = false;
  // The earlier setting is kept so that the destructor can put it back.
  keptLog_ = Log::SetKeep(false);
}

Campaign::~Campaign() {
  Log::SetKeep(keptLog_);
}

void Campaign::Progress(const std::string& line) const {
  if (options_.progress) options_.progress(line);
}

int Campaign::Coins() const {
  return engine_.store().GetInt(progress_keys::kCoin);
}

// The whole label must be a number: "250" gives 250, while a missing label, an empty text or one
// with other characters gives -1, which callers take as not for sale.
int Campaign::PriceShown(const char* text) const {
  const GameObject* label = engine_.world().Find(text);
  if (!label) return -1;
  const std::string& shown = label->GetComponent<Text>()->text;
  int price = -1;
  const auto [end, ec] = std::from_chars(shown.data(), shown.data() + shown.size(), price);
  return ec == std::errc() && end == shown.data() + shown.size() ? price : -1;
}

// Looks at the scene index after each single frame, so it goes on as soon as the scene is up. The
// extra frame at the end lets the new scene run once before anything in it is tapped.
void Campaign::WaitForScene(int index) {
  for (int i = 0; i < kLoadFrames && engine_.scenes().currentIndex() != index; ++i) bot_.Wait(1);
  if (engine_.scenes().currentIndex() != index)
    throw std::runtime_error("campaign: scene " + std::to_string(index) + " never came up");
  bot_.Wait(1);
}

// The title shows at the game's start; a return from a battle opens the map.
void Campaign::PastTitle() {
  // Each tap is made only if its object is found, so a call with neither showing does nothing.
  if (engine_.world().Find("TitleNotice")) bot_.Tap("TitleNotice");
  if (engine_.world().Find("MapBack")) bot_.Tap("MapBack");
}

void Campaign::Shop(LevelResult& result, int levelsWon) {
  SettingsStore& store = engine_.store();
  bool ownsHero = false;
  for (int i = 0; i < kHeroes; ++i)
    ownsHero = ownsHero || store.GetInt(progress_keys::Hero(i)) == 1;
  // While no hero is owned, this branch comes before the upgrades, so that they cannot use up the
  // coins meant for one.
  if (levelsWon >= kSaveForHeroFrom && !ownsHero) {
    bot_.Tap("HeroesButton");
    bot_.Wait(kSlideFrames);
    int cheapest = -1, cheapestPrice = 0;
    for (int i = 0; i < kHeroes; ++i) {
      // The cost label follows the selected hero, so each must be selected before its price can be
      // read.
      bot_.Tap("SelectHero" + std::to_string(i));
      const int price = PriceShown("HeroCost");
      if (price >= 0 && (cheapest < 0 || price < cheapestPrice))
        cheapest = i, cheapestPrice = price;
    }
    // The panel sells only for more coins than the price.
    if (cheapest >= 0 && Coins() > cheapestPrice) {
      // The loop above leaves the last hero selected; the cheapest has to be selected again before
      // buying.
      bot_.Tap("SelectHero" + std::to_string(cheapest));
      bot_.Tap("BuyHeroButton");
      bot_.Tap("EquipButton" + std::to_string(cheapest));
      result.bought.push_back(engine_.world().Find("HeroName")->GetComponent<Text>()->text);
      // With the hero bought, whatever coins remain may go to upgrades below.
      ownsHero = true;
    }
    bot_.Tap("HeroClose");
    bot_.Wait(kSlideFrames);
    if (!ownsHero) return;  // saving
  }

  bot_.Tap("UpgradesButton");
  bot_.Wait(kSlideFrames);
  // Each round raises the upgrade with the lowest level, the earlier one on a tie: levels 2, 1, 1,
  // 3, 1, 1 choose the army. If the lowest is at the top, all are. When it costs too much the
  // shopping ends, even if another kind would be cheaper.
  for (;;) {
    int type = 0;
    for (int t = 1; t < progress_keys::kUpgradeKinds; ++t)
      if (progress_keys::UpgradeLevel(store, t) < progress_keys::UpgradeLevel(store, type))
        type = t;
    if (progress_keys::UpgradeLevel(store, type) >= progress_keys::kTopUpgradeLevel) break;
    bot_.Tap("UpgradeType" + std::to_string(type));
    const int price = PriceShown("CostUpgrade");
    // As with heroes, the coins must exceed the price: 100 coins do not buy at 100.
    if (price < 0 || Coins() <= price) break;
    bot_.Tap("UpgradeButton");
    // The level is read again after the tap, so the list shows the one reached.
    result.bought.push_back(std::string(kUpgradeNames[type]) + " " +
                            std::to_string(progress_keys::UpgradeLevel(store, type)));
  }
  bot_.Tap("UpgradeClose");
  bot_.Wait(kSlideFrames);
}

// `level` is 0-based, as the markers are named; the messages add 1. `button` names the control on
// the briefing that starts the battle. The menu must be showing, with no title or map in front.
void Campaign::EnterBattle(int level, const char* button) {
  bot_.Tap("PlayButton");
  bot_.Wait(2);
  const GameObject* marker = engine_.world().Find("Marker" + std::to_string(level));
  if (!marker)
    throw std::runtime_error("campaign: the map shows no marker for level " +
                             std::to_string(level + 1));
  // The map scrolls sideways: drag it until the marker stands well inside the screen.
  const float width = static_cast<float>(engine_.camera().pixelWidth());
  const float height = static_cast<float>(engine_.camera().pixelHeight());
  // After eight tries the marker is tapped wherever it stands, and Tap throws if it is not
  // frontmost there.
  for (int tries = 0; tries < 8; ++tries) {
    float l, b, r, t;
    marker->GetComponent<RectTransform>()->ScreenRect(l, b, r, t);
    const float x = (l + r) / 2;
    if (x > 0.15f * width && x < 0.85f * width) break;
    // The drag is centred on the screen's middle so that both ends stay on it. At a width of 1000
    // a marker at 1400 asks for -900, clamped to -600: the pointer goes from 800 to 200, and a map
    // that follows it brings the marker to 800, inside the 150 to 850 band.
    const float shift = std::clamp(0.5f * width - x, -0.6f * width, 0.6f * width);
    const Vec2 from{0.5f * width - shift / 2, 0.08f * height};
    bot_.Drag(from, {from.x + shift, from.y}, kScrollMoves);
  }
  bot_.Tap(*marker);
  const GameObject* start = engine_.world().Find(button);
  if (!start)
    throw std::runtime_error("campaign: the briefing of level " + std::to_string(level + 1) +
                             " shows no " + button);
  bot_.Tap(*start);
  WaitForScene(kBattleSceneIndex);
}

// An ended battle is left through its notice, a running one through the pause panel.
void Campaign::ToMenu() {
  const GameManager& gm = *GameManager::instance;
  if (gm.finishGameNotice->activeInHierarchy()) {
    bot_.Tap("toMenu");
  } else {
    bot_.Tap("pause");
    bot_.Tap("home");
  }
  WaitForScene(kMenuSceneIndex);
}

std::vector<LevelResult> Campaign::Run() {
  const GameObject* menuObject = engine_.world().Find("Menu");
  if (!menuObject || !menuObject->GetComponent<Menu>())
    throw std::runtime_error("campaign: it starts from the menu scene");
  // The level count comes from the menu's own table; the option can only lower it.
  levelCount_ = static_cast<int>(menuObject->GetComponent<Menu>()->towerLevel.size());
  if (options_.levels > 0) levelCount_ = std::min(levelCount_, options_.levels);
  const int count = levelCount_;
  std::vector<LevelResult> results;
  for (int level = 0; level < count; ++level) {
    LevelResult r;
    r.level = level;
    PastTitle();
    // The index doubles as the number of levels won, because the loop stops at the first one not
    // won. Shopping happens once per level, so coins from a lost attempt wait until the next
    // level's visit.
    Shop(r, level);
    EnterBattle(level);
    for (;;) {
      ++r.attempts;
      Progress("level " + std::to_string(level + 1) + "/" + std::to_string(count) + ", battle " +
               std::to_string(r.attempts) + ", coins " + std::to_string(Coins()));
      r.last = bot_.PlayBattle(options_.battleSeconds);
      if (r.last.won || r.attempts >= options_.attempts) break;
      if (r.last.over) {
        bot_.Tap("retryOrNext");  // "Retry": the same level is built again
      } else {
        // A battle that ran out of time shows no notice and so no retry button; it is abandoned
        // through the menu and entered afresh.
        ToMenu();
        PastTitle();
        EnterBattle(level);
      }
    }
    // The result is kept before the test, so a level that was not won still gets its row. It holds
    // the last attempt's report only.
    results.push_back(r);
    if (!r.last.won) break;
    ToMenu();
  }
  return results;
}

BattleReport Campaign::PlayChallenge(int level) {
  PastTitle();
  EnterBattle(level, "ChallengeButton");
  // Checked once the battle is up, so that a normal battle is never reported as the challenge.
  if (!Challenge::Fought(engine_.store()))
    throw std::runtime_error("campaign: the challenge button of level " +
                             std::to_string(level + 1) + " built the level's own battle");
  const BattleReport report = bot_.PlayBattle(options_.battleSeconds);
  ToMenu();
  return report;
}

void PrintCampaign(const std::vector<LevelResult>& results, int levelCount, std::ostream& out) {
  out << "| level | attempts | result | battle time | castle left | units fallen | coins earned | "
         "bought before |\n";
  out << "|---|---|---|---|---|---|---|---|\n";
  int attempts = 0, coins = 0, won = 0;
  double seconds = 0;
  for (const LevelResult& r : results) {
    const BattleReport& b = r.last;
    std::string bought;
    for (const std::string& item : r.bought) bought += (bought.empty() ? "" : ", ") + item;
    char castle[32];
    // Health below 0 shows as 0; 45 left of 60 prints as 75 %.
    std::snprintf(castle, sizeof castle, "%.0f %%",
                  std::max(0.0f, b.castleHealth) / b.castleFull * 100);
    out << "| " << r.level + 1 << " | " << r.attempts << " | "
        << (b.won    ? "won"
            : b.over ? "lost"
                     : "stalled")
        << " | " << Clock(b.seconds) << " | " << castle << " | " << b.unitsFallen << " | "
        << b.coinsEarned << " | " << (bought.empty() ? "-" : bought) << " |\n";
    // The battle total counts every attempt, but coins and seconds add up only the last battle of
    // each level.
    attempts += r.attempts;
    coins += b.coinsEarned;
    seconds += b.seconds;
    won += b.won;
  }
  out << "\n"
      << won << " of " << levelCount << " levels won in " << attempts << " battles; last battles "
      << Clock(seconds) << " in all; " << coins << " coins earned.\n";
}

CLI::App* AddCampaignCommand(CLI::App& app, CampaignOptions& options) {
  CLI::App* command = app.add_subcommand(
      "campaign",
      "Plays the game with the bot from a fresh store (a memory store unless --settings is "
      "given), level after level, and prints a table per level.");
  command->fallthrough();  // --seed, --settings and --size may follow the command's name
  command->add_option("--attempts", options.attempts, "battles per level before giving up")
      ->check(CLI::PositiveNumber);
  command->add_option("--levels", options.levels, "levels to play from the first; 0 for all")
      ->check(CLI::NonNegativeNumber);
  command
      ->add_option("--battle-seconds", options.battleSeconds,
                   "a battle still running after this is abandoned")
      ->check(CLI::Validator(
          [](std::string& text) -> std::string {
            // CLI11 takes an empty string as valid and anything else as the error to show, so the
            // exception is turned into its text here.
            try {
              return ParseSeconds(text, "the number of seconds") > 0 ? "" : "must be above 0";
            } catch (const ScriptError& e) {
              return e.what();
            }
          },
          "SECONDS"));
  return command;
}

int RunCampaign(HeadlessHost& host, CampaignOptions options, std::ostream& out,
                std::ostream& progress) {
  // One line, rewritten in place at each step.
  options.progress = [&progress](const std::string& line) {
    // Padding to 60 columns wipes what a longer line left behind: a line of 45 gets 15 spaces.
    progress << '\r' << line << std::string(line.size() < 60 ? 60 - line.size() : 0, ' ')
             << std::flush;
  };
  host.engine().LoadSceneNow(kMenuSceneIndex);
  Campaign campaign(host, std::move(options));
  const std::vector<LevelResult> results = campaign.Run();
  progress << '\r' << std::string(60, ' ') << '\r' << std::flush;
  // levelCount() is set inside Run, so it must be read after it.
  PrintCampaign(results, campaign.levelCount(), out);
  // Since Run stops at the first level not won, a full list with a won last entry means that all
  // were won. The empty test comes before back(), and a run of no levels counts as incomplete.
  const bool complete = static_cast<int>(results.size()) == campaign.levelCount() &&
                        !results.empty() && results.back().last.won;
  return complete ? 0 : 1;
}

}  // namespace korvane
