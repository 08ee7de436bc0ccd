#pragma once
// Routines: small resumable state machines run by a behaviour. Each resumption says when it
// wants to be resumed again. Routines are resumed in the timed-call step on game time and end
// when they say so or when their behaviour's object is destroyed.
#include <memory>
#include <vector>

namespace korvane {

class Behaviour;

struct Resume {
  enum class Kind { NextFrame, AfterSeconds, Ended };
  Kind kind = Kind::Ended;
  float seconds = 0;
  static Resume NextFrame() { return {Kind::NextFrame, 0}; }
  static Resume After(float s) { return {Kind::AfterSeconds, s}; }
  static Resume Ended() { return {Kind::Ended, 0}; }
};

class Routine {
 public:
  virtual ~Routine() = default;
  virtual Resume Step() = 0;  // one resumption
};

}  // namespace korvane
