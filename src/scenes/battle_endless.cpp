// The endless battle's level record and score keeper, when the map chose one
// (content/battle/endless.json).
#include <string>

#include "battle/endless_run.h"
#include "battle/endless_waves.h"
#include "battle/ui_manager.h"
#include "menu/endless_choice.h"
#include "menu/menu.h"
#include "platform/random.h"
#include "scenes/battle_parts.h"

namespace korvane {

namespace {

// The level table's caps (battle_tables.cpp): a level's waves, and its bosses in all.
constexpr int kMostWaves = 100;
constexpr int kMostBosses = 100;
constexpr int kMostStart = 100;  // so that no wave of the record passes 1000 of a kind
constexpr int kMostEvery = 100;
constexpr int kMostCoins = 1'000'000;

// Each lower bound is read before its upper one and then serves as that one's minimum, so a daily
// range can't run backwards: with a dailyStart of [8, 3], the 3 is read against 8 to 100.
void ReadKind(const ContentReader& root, std::string_view name, EndlessRecipe& r, int kind) {
  const ContentReader k = root.Object(name);
  const auto i = static_cast<size_t>(kind);
  r.start[i] = k.Int("start", 0, kMostStart);
  r.every[i] = k.Int("every", 1, kMostEvery);
  const ContentReader start = k.Array("dailyStart", 2);
  r.dailyStartLow[i] = start.At(0).AsInt(0, kMostStart);
  r.dailyStartHigh[i] = start.At(1).AsInt(r.dailyStartLow[i], kMostStart);
  const ContentReader every = k.Array("dailyEvery", 2);
  r.dailyEveryLow[i] = every.At(0).AsInt(1, kMostEvery);
  r.dailyEveryHigh[i] = every.At(1).AsInt(r.dailyEveryLow[i], kMostEvery);
}

}  // namespace

EndlessRecipe ReadEndlessRecipe(const ContentReader& root) {
  EndlessRecipe r;
  r.unitPerLevel = root.Int("unitPerLevel", 0, 1000);
  r.waves = root.Int("waves", 1, kMostWaves);
  ReadKind(root, "goblin", r, EndlessRecipe::kGoblin);
  ReadKind(root, "sheleman", r, EndlessRecipe::kSheleman);
  ReadKind(root, "witch", r, EndlessRecipe::kWitch);
  r.bossEvery = root.Int("bossEvery", 1, kMostWaves);
  r.moreBossesEvery = root.Int("moreBossesEvery", 1, kMostWaves);
  r.winReward = root.Int("winReward", 0, kMostCoins);
  const ContentReader coins = root.Array("waveCoins", 1);
  for (size_t i = 0; i < coins.size(); ++i) r.waveCoins.push_back(coins.At(i).AsInt(0, kMostCoins));
  int bosses = 0;
  // The waves are built here only to count their bosses, so every field that shapes them must
  // already be read.
  for (const Wave& w : EndlessLevel(r).wave) bosses += w.boss;
  if (bosses > kMostBosses)
    root.Member("moreBossesEvery")
        .Fail("fewer bosses: the record's waves send " + std::to_string(bosses) + ", at most " +
              std::to_string(kMostBosses) + " fit a battle");
  return r;
}

void SeedEndlessBattle(Engine& engine) {
  if (EndlessChoice::mode == EndlessChoice::kDaily)
    engine.random().Seed(DailySeed(EndlessChoice::day));
}

// A campaign battle returns no coins before the file is even opened. Otherwise one entry is
// replaced in place, so gm.levels and gm.coinReward must already be filled and Menu::level must
// index both.
std::vector<int> PlaceEndlessLevel(GameManager& gm, const Assets& content) {
  if (EndlessChoice::mode == EndlessChoice::kCampaign) return {};
  // The opened document is a temporary that ends with this statement, so the recipe has to be read
  // out whole here, with no reader kept.
  const EndlessRecipe recipe = ReadEndlessRecipe(content.Open("battle/endless.json").root());
  const EndlessRecipe fought = EndlessChoice::mode == EndlessChoice::kDaily
                                   ? DailyRecipe(recipe, EndlessChoice::day)
                                   : recipe;
  const auto at = static_cast<size_t>(Menu::level);
  gm.levels[at] = EndlessLevel(fought);
  gm.coinReward[at] = fought.winReward;
  return fought.waveCoins;
}

// Runs after BuildHudOverlays, which creates both the end notice that holds the result line and
// the coins text whose look it copies.
void BuildEndlessRun(BattleScene& s, GameManager& gm, Hud& hud, std::vector<int> waveCoins) {
  if (EndlessChoice::mode == EndlessChoice::kCampaign) return;
  EndlessRun run;
  run.waveCoins = std::move(waveCoins);
  run.resultText = hud.TextElement("endlessResult", gm.finishGameNotice);
  const Text& beside = *s.uiManager->coinsEarned;
  // TextElement gave the line the HUD's usual outline; the coins text has dark ink and none, to
  // suit the notice's board.
  run.resultText->color = beside.color;
  run.resultText->outline = beside.outline;
  // The component is added as a clone of the local one, so its fields must be set before this
  // line.
  s.world->Create("EndlessRun")->AddComponent(run.Clone());
}

}  // namespace korvane
