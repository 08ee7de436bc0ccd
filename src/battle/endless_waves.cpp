/*
 * Turns a recipe into a level's waves, a day into that day's recipe and seed, and a wave's number
 * into coins. Results depend on the arguments alone, so a day gives the same numbers each time.
 */
#include "battle/endless_waves.h"

#include <algorithm>

namespace korvane {

namespace {

// SplitMix64: a day's number spread over every bit, the same on every build.
std::uint64_t Mix(std::uint64_t x) {
  x += 0x9e3779b97f4a7c15ULL;
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
  x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
  return x ^ (x >> 31);
}

// Both ends can be drawn: 2 to 4 has span 3. A high below low gives low, yet still advances the
// draw.
int Between(std::uint64_t& draw, int low, int high) {
  draw = Mix(draw);
  const auto span = static_cast<std::uint64_t>(std::max(high - low, 0)) + 1;
  return low + static_cast<int>(draw % span);
}

}  // namespace

Level EndlessLevel(const EndlessRecipe& r) {
  Level level;
  level.unitPerLevel = r.unitPerLevel;
  for (int number = 1; number <= r.waves; ++number) {
    Wave w;
    const int past = number - 1;
    // Starting at 2 with every 3, waves 1 to 3 have 2 and wave 4 has 3. No divisor may be 0.
    w.goblin = r.start[EndlessRecipe::kGoblin] + past / r.every[EndlessRecipe::kGoblin];
    w.sheleman = r.start[EndlessRecipe::kSheleman] + past / r.every[EndlessRecipe::kSheleman];
    w.witch = r.start[EndlessRecipe::kWitch] + past / r.every[EndlessRecipe::kWitch];
    if (number % r.bossEvery == 0) w.boss = 1 + past / r.moreBossesEvery;
    // A wave is cleared only at an enemy's removal: an empty one would never end.
    if (w.size() == 0) w.goblin = 1;
    level.wave.push_back(w);
  }
  return level;
}

EndlessRecipe DailyRecipe(const EndlessRecipe& recipe, int day) {
  EndlessRecipe daily = recipe;
  std::uint64_t draw = static_cast<std::uint64_t>(day);
  // Each draw feeds the next, so reordering them changes every day's recipe.
  for (int k = 0; k < EndlessRecipe::kKinds; ++k) {
    const auto i = static_cast<size_t>(k);
    daily.start[i] = Between(draw, recipe.dailyStartLow[i], recipe.dailyStartHigh[i]);
    daily.every[i] = Between(draw, recipe.dailyEveryLow[i], recipe.dailyEveryHigh[i]);
  }
  return daily;
}

std::uint64_t DailySeed(int day) {
  return Mix(Mix(static_cast<std::uint64_t>(day)));
}

int WaveCoins(const std::vector<int>& waveCoins, int number) {
  if (waveCoins.empty()) return 0;
  const auto last = static_cast<int>(waveCoins.size()) - 1;
  // With coins {5, 8}, wave 1 pays 5 and wave 3 pays 8.
  return waveCoins[static_cast<size_t>(std::clamp(number - 1, 0, last))];
}

}  // namespace korvane
