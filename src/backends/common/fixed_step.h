#pragma once
// The fixed 60 Hz logic frame on real time: elapsed time goes into an accumulator, which pays
// out whole frames and keeps the rest. A long stall is counted as at most kMaxElapsed, so the
// frames owed after it cannot pile up faster than they can be run.
namespace korvane {

class FixedStep {
 public:
  static constexpr double kFrame = 1.0 / 60;
  static constexpr double kMaxElapsed = 0.25;

  // The number of logic frames due after `elapsed` more seconds of real time.
  int Advance(double elapsed) {
    if (!(elapsed > 0)) return 0;
    owed_ += elapsed < kMaxElapsed ? elapsed : kMaxElapsed;
    int frames = 0;
    // The tolerance keeps 1/60 s of elapsed time from paying out 0 frames on rounding.
    while (owed_ >= kFrame - 1e-9) {
      owed_ -= kFrame;
      ++frames;
    }
    return frames;
  }

 private:
  double owed_ = 0;
};

}  // namespace korvane
