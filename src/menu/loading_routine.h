#pragma once
// The menu's loading of the battle scene, as a routine the engine resumes:
//   Begin       start the asynchronous load with activation held back, then poll at once
//   Poll        done -> Ended; progress exactly 0.9 -> wait 0.5 s -> After-wait; else next frame
//   After-wait  allow activation, poll again next frame
//   Ended       nothing more
// The platform holds the progress at exactly 0.9f once the work is done and activation is held.
#include "platform/routines.h"

namespace korvane {

class AsyncLoad;

class LoadingRoutine : public Routine {
 public:
  enum class State { Begin, Poll, AfterWait, Ended };
  static constexpr float kHeldProgress = 0.9f;
  static constexpr float kActivationDelay = 0.5f;  // seconds of game time

  // `handle` is where the menu keeps the load's handle.
  explicit LoadingRoutine(AsyncLoad*& handle) : handle_(handle) {}

  Resume Step() override;
  void Reset();    // restarting is not supported: throws std::logic_error
  void Dispose();  // moves it to Ended
  State state() const { return state_; }

 private:
  Resume Poll();

  AsyncLoad*& handle_;
  State state_ = State::Begin;
};

}  // namespace korvane
