#pragma once
// What TimedCalls keeps: the calls in a heap by due time, each in a slot that keeps its place
// while the heap moves, and the routines. Only platform files include it.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/host/timed_calls.h"
#include "platform/internal/guard.h"

namespace korvane {

struct TimedCalls::Queue {
  static constexpr std::uint32_t kNone = ~std::uint32_t{0};
  // Each behaviour's calls are a list through their slots, so cancelling by name looks only at
  // that behaviour's calls. A cancelled call leaves its slot (target null) in the heap until it
  // comes to the front.
  struct Call {
    Behaviour* target;  // null once it ran, was cancelled or forgotten
    const MethodInfo* method;
    Ticks due;  // as in the heap, so that a behaviour's calls are told without a search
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

  Queue();
  // A resumption has ended: the routine goes back to its slot, unless its owner went meanwhile.
  void Resumed(std::uint64_t seq, std::unique_ptr<Routine> routine, Resume r, Ticks now);
  void Drop(std::uint32_t slot);  // out of its target's list; the slot waits for the heap
  void PopDropped();              // dropped calls at the heap's front, so it shows a live one
  template <class Fields>
  void TellPendingOf(const Behaviour* target, Fields& out, CallOrder order) const;

  std::vector<Call> slots;
  std::vector<std::uint32_t> freeSlots;
  std::vector<Due> calls;  // a heap: the call due first is at the front
  size_t pending = 0;
  std::vector<RoutineSlot> routines;
  std::uint64_t nextSeq = 0;
};

}  // namespace korvane
