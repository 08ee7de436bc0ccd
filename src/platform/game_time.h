#pragma once
// Game time is counted in ticks of 1/60000 s, so that delays such as 0.1 s, 1.5 s and one
// frame (1/60 s) are exact and repeating calls keep their cadence for hours without drift.
#include <cmath>
#include <cstdint>

namespace korvane {

using Ticks = std::int64_t;
inline constexpr Ticks kTicksPerSecond = 60000;
inline constexpr Ticks kTicksPerFrame = kTicksPerSecond / 60;
inline constexpr double kFrameSeconds = 1.0 / 60.0;

inline Ticks SecondsToTicks(double s) {
  return static_cast<Ticks>(std::llround(s * kTicksPerSecond));
}
inline double TicksToSeconds(Ticks t) {
  return static_cast<double>(t) / kTicksPerSecond;
}

class GameTime {
 public:
  float timeScale = 1;  // 0 stops game time
  float deltaTime() const { return timeScale * static_cast<float>(kFrameSeconds); }  // this frame
  Ticks now() const { return now_; }  // game time in ticks
  double seconds() const { return TicksToSeconds(now_); }
  std::int64_t frame() const { return frame_; }  // frames run since the engine started
  double realSeconds() const { return static_cast<double>(frame_) * kFrameSeconds; }

  // Puts the clock where a recording started.
  void Restore(Ticks now, std::int64_t frame) {
    now_ = now;
    frame_ = frame;
  }

  void EndFrame() {
    now_ += static_cast<Ticks>(std::llround(static_cast<double>(timeScale) * kTicksPerFrame));
    ++frame_;
  }

 private:
  Ticks now_ = 0;
  std::int64_t frame_ = 0;
};

}  // namespace korvane
