// The endless battle's waves from its recipe, the daily battle's recipe and seed from the day,
// and the coins per wave.
#include "battle/endless_waves.h"

#include <gtest/gtest.h>

#include <set>

namespace korvane {
namespace {

// The arrays of three run goblin, sheleman, witch, and the tests below depend on these exact
// numbers.
EndlessRecipe Recipe() {
  EndlessRecipe r;
  r.unitPerLevel = 8;
  r.waves = 100;
  r.start = {3, 0, 1};
  r.every = {2, 3, 100};
  r.bossEvery = 5;
  r.moreBossesEvery = 25;
  r.waveCoins = {10, 20, 30};
  r.dailyStartLow = {2, 0, 0};
  r.dailyStartHigh = {4, 2, 1};
  r.dailyEveryLow = {1, 2, 3};
  r.dailyEveryHigh = {3, 4, 5};
  return r;
}

// Wave n holds start + (n - 1) / every of each kind, in whole numbers: wave 25 has 3 + 24 / 2 = 15
// goblins and 0 + 24 / 3 = 8 of sheleman. Bosses come only when n is a multiple of 5, and then
// number 1 + (n - 1) / 25, so wave 25 has 1 and wave 30 has 2.
TEST(EndlessWavesTest, EachKindGrowsByItsStepAndEveryFifthWaveBringsBosses) {
  const Level level = EndlessLevel(Recipe());
  ASSERT_EQ(level.wave.size(), 100u);
  EXPECT_EQ(level.unitPerLevel, 8);
  const struct {
    int number, goblin, sheleman, witch, boss;
  } cases[] = {{1, 3, 0, 1, 0},   {2, 3, 0, 1, 0},   {3, 4, 0, 1, 0},
               {4, 4, 1, 1, 0},   {5, 5, 1, 1, 1},   {25, 15, 8, 1, 1},
               {26, 15, 8, 1, 0}, {30, 17, 9, 1, 2}, {100, 52, 33, 1, 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE("wave " + std::to_string(c.number));
    const Wave& w = level.wave[static_cast<size_t>(c.number - 1)];
    EXPECT_EQ(w.goblin, c.goblin);
    EXPECT_EQ(w.sheleman, c.sheleman);
    EXPECT_EQ(w.witch, c.witch);
    EXPECT_EQ(w.boss, c.boss);
  }
}

// A wave is cleared only at an enemy's removal: a recipe that starts at nothing still sends one.
TEST(EndlessWavesTest, NoWaveIsEmpty) {
  EndlessRecipe r = Recipe();
  // With a step of 100 and 100 waves, (n - 1) / 100 is 0 throughout, so no kind ever grows and the
  // waves without bosses would be empty.
  r.start = {0, 0, 0};
  r.every = {100, 100, 100};
  for (const Wave& w : EndlessLevel(r).wave) EXPECT_GT(w.size(), 0);
}

TEST(EndlessWavesTest, TheDayGivesOneRecipeAndSeedWithinTheRanges) {
  const EndlessRecipe base = Recipe();
  std::set<std::array<int, 6>> recipes;
  std::set<std::uint64_t> seeds;
  for (int day = 20000; day < 20060; ++day) {
    const EndlessRecipe d = DailyRecipe(base, day);
    EXPECT_EQ(DailyRecipe(base, day).start, d.start) << "the same every time";
    EXPECT_EQ(DailyRecipe(base, day).every, d.every);
    EXPECT_EQ(DailySeed(day), DailySeed(day));
    for (size_t k = 0; k < 3; ++k) {
      EXPECT_GE(d.start[k], base.dailyStartLow[k]);
      EXPECT_LE(d.start[k], base.dailyStartHigh[k]);
      EXPECT_GE(d.every[k], base.dailyEveryLow[k]);
      EXPECT_LE(d.every[k], base.dailyEveryHigh[k]);
    }
    recipes.insert({d.start[0], d.start[1], d.start[2], d.every[0], d.every[1], d.every[2]});
    seeds.insert(DailySeed(day));
  }
  // The ranges allow 18 * 27 = 486 recipes, so two days may share one and the bound is loose; the
  // seeds must all differ.
  EXPECT_GT(recipes.size(), 20u) << "days differ";
  EXPECT_EQ(seeds.size(), 60u);
}

TEST(EndlessWavesTest, TheCoinTablesLastEntryHoldsForLaterWaves) {
  const std::vector<int> coins = Recipe().waveCoins;
  EXPECT_EQ(WaveCoins(coins, 1), 10);
  EXPECT_EQ(WaveCoins(coins, 3), 30);
  // Wave 4 lies past the three entries and takes the last, 30; an empty table pays 0.
  EXPECT_EQ(WaveCoins(coins, 4), 30);
  EXPECT_EQ(WaveCoins(coins, 1000), 30);
  EXPECT_EQ(WaveCoins({}, 1), 0);
}

}  // namespace
}  // namespace korvane
