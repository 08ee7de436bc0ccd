#pragma once
// The score of an endless battle, kept beside the battle's own rules: the waves cleared (a wave
// is cleared when the rules move the battle on to the next), each paid from the recipe's coin
// table as it is cleared, the best run kept in the store, and the end notice's line of the run.
// It counts nothing once the end notice shows.
#include <vector>

#include "platform/behaviour.h"

namespace korvane {

class SettingsStore;
class Text;

class EndlessRun : public Behaviour {
  KORVANE_CLASS(EndlessRun)
 public:
  static EndlessRun* instance;

  std::vector<int> waveCoins;  // per wave cleared, by its number; the last one repeats
  Text* resultText = nullptr;  // on the end notice
  int cleared = 0;             // waves cleared
  int coinsEarned = 0;         // paid for them
  bool ended = false;          // the end notice shows

  EndlessRun() = default;
  EndlessRun(const EndlessRun&) = default;
  ~EndlessRun() override;

  void OnCreate() override;
  void OnFrame() override;

 private:
  void End();
  void KeepBest(SettingsStore& store) const;
};

}  // namespace korvane
