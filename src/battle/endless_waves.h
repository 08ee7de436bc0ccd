#pragma once
// The endless battle's waves, made from the recipe in content/battle/endless.json: each pooled
// kind starts at a count and gains one every so many waves, every `bossEvery`-th wave brings
// bosses, one more each `moreBossesEvery` waves. The daily battle draws its kind's starts and
// steps from the recipe's ranges by its day, and seeds the battle's random generator from it,
// so that everyone fights the same battle that day.
#include <array>
#include <cstdint>
#include <vector>

#include "battle/game_manager.h"

namespace korvane {

struct EndlessRecipe {
  enum Kind : int { kGoblin, kSheleman, kWitch, kKinds };
  int unitPerLevel = 1;
  int waves = 1;  // the level record's length: far more than any run clears
  std::array<int, kKinds> start{};
  std::array<int, kKinds> every{1, 1, 1};  // waves per one more
  int bossEvery = 5;
  int moreBossesEvery = 25;
  int winReward = 0;           // paid as any level's win, should a run clear every wave
  std::vector<int> waveCoins;  // per wave cleared, by its number; the last one repeats
  // The daily battle's ranges, both ends included.
  std::array<int, kKinds> dailyStartLow{}, dailyStartHigh{}, dailyEveryLow{}, dailyEveryHigh{};
};

// The level record of the endless run.
Level EndlessLevel(const EndlessRecipe& recipe);
// The recipe of the daily battle of `day`: starts and steps drawn from the daily ranges.
EndlessRecipe DailyRecipe(const EndlessRecipe& recipe, int day);
// The random generator's seed for the daily battle of `day`.
std::uint64_t DailySeed(int day);
// The coins a recipe's `waveCoins` pay for clearing wave `number` (1 for the first).
int WaveCoins(const std::vector<int>& waveCoins, int number);

}  // namespace korvane
