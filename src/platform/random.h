#pragma once
// The one seedable random source (PCG32). Integer ranges exclude the upper bound; float
// ranges include both ends. The same seed gives the same numbers on every platform.
#include <cstdint>

namespace korvane {

class Random {
 public:
  explicit Random(std::uint64_t seed = 1) { Seed(seed); }
  void Seed(std::uint64_t seed);
  std::uint32_t NextU32();
  int Range(int minInclusive, int maxExclusive);  // minInclusive when the range is empty
  float Range(float minInclusive, float maxInclusive);
  float Value() { return Range(0.0f, 1.0f); }  // [0, 1], both ends included

  // The whole generator, so that a replay can go on from where a recording started.
  struct State {
    std::uint64_t state, inc;
    bool operator==(const State&) const = default;
  };
  State state() const { return {state_, inc_}; }
  void Restore(State s) {
    state_ = s.state;
    inc_ = s.inc;
  }

 private:
  std::uint64_t state_ = 0, inc_ = 0;
};

}  // namespace korvane
