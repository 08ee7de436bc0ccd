#pragma once
// Timed calls and routines on game time. Calls due at the same tick run in the order they
// were asked for; a repeat is due at its previous due time + its period. A call asked for
// while the step runs waits for the next step, so nothing ever runs inside its request.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/game_time.h"
#include "platform/routines.h"

namespace korvane {

class Behaviour;
struct MethodInfo;

class TimedCalls {
 public:
  TimedCalls();
  // Period 0: once. `due` is not before the current game time.
  void Add(Behaviour* target, const MethodInfo* method, Ticks due, Ticks period);
  void Cancel(const Behaviour* target, std::string_view method);
  bool Pending(const Behaviour* target, std::string_view method) const;
  void AddRoutine(Behaviour* owner, std::unique_ptr<Routine> routine, Ticks now);
  void Forget(const Behaviour* target);  // the behaviour's object is being destroyed
  void RunDue(Ticks now);                // the frame's timed-call step
  size_t pendingCount() const { return pending_; }
  struct PendingCall {
    const MethodInfo* method;
    Ticks due;
    Ticks period;  // 0: once
  };
  std::vector<PendingCall> PendingOf(const Behaviour* target) const;  // the next due first
  size_t routineCount() const { return routines_.size(); }

 private:
  static constexpr std::uint32_t kNone = ~std::uint32_t{0};
  // A call's slot keeps its place while the heap moves; each behaviour's calls are a list
  // through their slots, so cancelling by name looks only at that behaviour's calls. A
  // cancelled call leaves its slot (target null) in the heap until it comes to the front.
  struct Call {
    Behaviour* target;  // null once it ran, was cancelled or forgotten
    const MethodInfo* method;
    Ticks period;
    std::uint32_t prev, next;  // the target's other calls
  };
  struct Due {
    Ticks due;
    std::uint64_t seq;
    std::uint32_t slot;
  };
  struct RoutineSlot {
    Behaviour* owner;
    std::unique_ptr<Routine> routine;  // empty while it is being resumed
    Ticks due;
    std::uint64_t seq;
  };
  // A resumption has ended: the routine goes back to its slot, unless its owner went meanwhile.
  void Resumed(std::uint64_t seq, std::unique_ptr<Routine> routine, Resume r, Ticks now);

  void Drop(std::uint32_t slot);  // out of its target's list; the slot waits for the heap
  void PopDropped();              // dropped calls at the heap's front, so it shows a live one

  std::vector<Call> slots_;
  std::vector<std::uint32_t> freeSlots_;
  std::vector<Due> calls_;  // a heap: the call due first is at the front
  size_t pending_ = 0;
  std::vector<RoutineSlot> routines_;
  std::uint64_t nextSeq_ = 0;
};

}  // namespace korvane
