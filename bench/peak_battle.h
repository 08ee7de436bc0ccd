#pragma once
// A peak battle for the benchmarks (battle_bench, replay_bench): every pool of the first level
// in use, ten each of archers, swordsmen, witches, goblins, shieldmen and enemy witches, the
// arrows the archers shoot, two bosses and a hero, all fighting; or a crowd of N such battles in
// N bands of the field one above the other, with every pool N times as large, fought honestly
// (health as the content gives it, the spawners sending enemies as the pools free up, the fallen
// units of the player sent out again by Reinforce).
#include <filesystem>
#include <memory>
#include <string>

#include "platform/engine.h"
#include "platform/math.h"

namespace korvane_bench {

inline constexpr int kWarmUpFrames = 600;  // ten seconds: the fight is on, every buffer its size

struct PeakBattle {
  std::filesystem::path overrides;
  std::unique_ptr<korvane::Engine> engine;
  int bands = 1;
  bool endless = true;

  // `crowd` 0: one endless battle in which no one dies; N: the crowd of N bands. Sound goes to
  // a silent backend, as on the desktop where the device mixes it, unless `headlessSound`.
  explicit PeakBattle(bool headlessSound, int crowd = 0);
  ~PeakBattle();
  PeakBattle(const PeakBattle&) = delete;
  PeakBattle& operator=(const PeakBattle&) = delete;

  static float Row(int i);
  // A point of band `band`: the field's fractions of the screen, a screen's height lower for
  // each band after the first.
  korvane::Vec3 At(int band, float fx, float fy) const;
  // The i-th archer, swordsman and witch of a band to their posts, where free ones are left.
  void SendUnits(int band, int i);
  // Fallen units of the player back to the field, as a player sends new ones.
  void Reinforce();
  void MakeEndless();
  int InUse() const;  // fighters in play
  int ArrowsInFlight() const;
};

}  // namespace korvane_bench
