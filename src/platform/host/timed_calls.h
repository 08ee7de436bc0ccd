#pragma once
// Timed calls and routines on game time. Calls due at the same tick run in the order they
// were asked for; a repeat is due at its previous due time + its period. A call asked for
// while the step runs waits for the next step, so nothing ever runs inside its request.
#include <memory>
#include <string_view>
#include <vector>

#include "platform/game_time.h"
#include "platform/host/guard.h"
#include "platform/routines.h"

namespace korvane {

class Behaviour;
class StateFields;
class StateHasher;
struct MethodInfo;

class TimedCalls {
 public:
  TimedCalls();
  ~TimedCalls();
  TimedCalls(const TimedCalls&) = delete;
  TimedCalls& operator=(const TimedCalls&) = delete;
  // Period 0: once. `due` is not before the current game time.
  void Add(Behaviour* target, const MethodInfo* method, Ticks due, Ticks period);
  void Cancel(const Behaviour* target, std::string_view method);
  bool Pending(const Behaviour* target, std::string_view method) const;
  void AddRoutine(Behaviour* owner, std::unique_ptr<Routine> routine, Ticks now);
  void Forget(const Behaviour* target);  // the behaviour's object is being destroyed
  void RunDue(Ticks now);                // the frame's timed-call step
  size_t pendingCount() const;
  // A behaviour's pending calls as records of its class, method, due time and period in game
  // seconds ("every", only for a repeating call): the next due first (as they will run), or
  // the latest asked for first, which needs no sort.
  enum class CallOrder { NextDue, Latest };
  void TellPendingOf(const Behaviour* target, StateFields& out, CallOrder order) const;
  void TellPendingOf(const Behaviour* target, StateHasher& out, CallOrder order) const;
  size_t routineCount() const;

 private:
  struct Queue;  // internal/timed_calls.h
  std::unique_ptr<Queue> queue_;
};

}  // namespace korvane
