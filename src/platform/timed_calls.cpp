#include "platform/timed_calls.h"

#include <algorithm>

#include "platform/behaviour.h"
#include "platform/class_info.h"

namespace korvane {

namespace {
// Orders the heap so that its front is the call due first (ties: the one asked for first).
template <class A, class B>
bool DueLater(const A& a, const B& b) {
  return a.due != b.due ? a.due > b.due : a.seq > b.seq;
}
}  // namespace

TimedCalls::TimedCalls() {
  slots_.reserve(512);
  freeSlots_.reserve(512);
  calls_.reserve(512);
  routines_.reserve(32);
}

void TimedCalls::Add(Behaviour* target, const MethodInfo* method, Ticks due, Ticks period) {
  std::uint32_t slot = 0;
  if (freeSlots_.empty()) {
    slot = static_cast<std::uint32_t>(slots_.size());
    slots_.emplace_back();
  } else {
    slot = freeSlots_.back();
    freeSlots_.pop_back();
  }
  slots_[slot] = {target, method, period, kNone, target->firstCall_};
  if (target->firstCall_ != kNone) slots_[target->firstCall_].prev = slot;
  target->firstCall_ = slot;
  ++pending_;
  calls_.push_back({due, nextSeq_++, slot});
  std::push_heap(calls_.begin(), calls_.end(), DueLater<Due, Due>);
}

void TimedCalls::Drop(std::uint32_t slot) {
  Call& c = slots_[slot];
  if (c.prev != kNone) {
    slots_[c.prev].next = c.next;
  } else {
    c.target->firstCall_ = c.next;
  }
  if (c.next != kNone) slots_[c.next].prev = c.prev;
  c.target = nullptr;
  --pending_;
}

void TimedCalls::PopDropped() {
  while (!calls_.empty() && !slots_[calls_.front().slot].target) {
    std::pop_heap(calls_.begin(), calls_.end(), DueLater<Due, Due>);
    freeSlots_.push_back(calls_.back().slot);
    calls_.pop_back();
  }
}

void TimedCalls::Cancel(const Behaviour* target, std::string_view method) {
  for (std::uint32_t s = target->firstCall_; s != kNone;) {
    const std::uint32_t next = slots_[s].next;
    if (slots_[s].method->name == method) Drop(s);
    s = next;
  }
}

bool TimedCalls::Pending(const Behaviour* target, std::string_view method) const {
  for (std::uint32_t s = target->firstCall_; s != kNone; s = slots_[s].next)
    if (slots_[s].method->name == method) return true;
  return false;
}

std::vector<TimedCalls::PendingCall> TimedCalls::PendingOf(const Behaviour* target) const {
  std::vector<Due> mine;
  for (const Due& d : calls_)
    if (slots_[d.slot].target == target) mine.push_back(d);
  std::sort(mine.begin(), mine.end(), [](const Due& a, const Due& b) { return DueLater(b, a); });
  std::vector<PendingCall> pending;
  pending.reserve(mine.size());
  for (const Due& d : mine)
    pending.push_back({slots_[d.slot].method, d.due, slots_[d.slot].period});
  return pending;
}

void TimedCalls::AddRoutine(Behaviour* owner, std::unique_ptr<Routine> routine, Ticks now) {
  // Listed (empty) while its first resumption runs, so that Destroy can reach it meanwhile.
  const std::uint64_t seq = nextSeq_++;
  routines_.push_back({owner, nullptr, now, seq});
  const Resume first = routine->Step();
  Resumed(seq, std::move(routine), first, now);
}

void TimedCalls::Resumed(std::uint64_t seq, std::unique_ptr<Routine> routine, Resume r, Ticks now) {
  auto it = std::find_if(routines_.begin(), routines_.end(),
                         [&](const RoutineSlot& s) { return s.seq == seq; });
  if (it == routines_.end()) return;  // its owner was destroyed meanwhile
  if (r.kind == Resume::Kind::Ended) {
    routines_.erase(it);
    return;
  }
  it->routine = std::move(routine);
  // Each resumption is a new request: one that asks for 0 s waits for the next step.
  it->seq = nextSeq_++;
  it->due = now + (r.kind == Resume::Kind::NextFrame ? 1 : SecondsToTicks(r.seconds));
}

void TimedCalls::Forget(const Behaviour* target) {
  while (target->firstCall_ != kNone) Drop(target->firstCall_);
  std::erase_if(routines_, [&](const RoutineSlot& r) { return r.owner == target; });
}

void TimedCalls::RunDue(Ticks now) {
  // Only calls and routines that existed when the step began take part in it. A call asked
  // for meanwhile is due no earlier than now, so it sorts after every older call due now:
  // once one is at the front, nothing older is due.
  const std::uint64_t limit = nextSeq_;
  for (;;) {
    PopDropped();
    const Due* next = nullptr;
    if (!calls_.empty() && calls_.front().seq < limit && calls_.front().due <= now)
      next = &calls_.front();
    RoutineSlot* nextRoutine = nullptr;
    for (auto& r : routines_)
      if (r.routine && r.seq < limit && r.due <= now && (!nextRoutine || DueLater(*nextRoutine, r)))
        nextRoutine = &r;
    if (!next && !nextRoutine) break;
    if (next && (!nextRoutine || DueLater(*nextRoutine, *next))) {
      const std::uint32_t slot = next->slot;
      Behaviour* target = slots_[slot].target;
      const MethodInfo* method = slots_[slot].method;
      // Rescheduled or removed before the call, which may ask for or cancel calls itself.
      std::pop_heap(calls_.begin(), calls_.end(), DueLater<Due, Due>);
      if (slots_[slot].period > 0) {
        calls_.back().due += slots_[slot].period;
        std::push_heap(calls_.begin(), calls_.end(), DueLater<Due, Due>);
      } else {
        calls_.pop_back();
        Drop(slot);
        freeSlots_.push_back(slot);
      }
      method->call(*target, 0);
    } else {
      // The step may start routines (moving the vector) or destroy the owner (dropping the
      // slot), so the routine is held outside the vector while it runs.
      const std::uint64_t seq = nextRoutine->seq;
      std::unique_ptr<Routine> running = std::move(nextRoutine->routine);
      const Resume r = running->Step();
      Resumed(seq, std::move(running), r, now);
    }
  }
}

}  // namespace korvane
