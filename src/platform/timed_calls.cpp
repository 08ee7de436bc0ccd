#include "platform/host/timed_calls.h"

#include <algorithm>

#include "platform/behaviour.h"
#include "platform/class_info.h"
#include "platform/internal/timed_calls.h"
#include "platform/state_hasher.h"

namespace korvane {

namespace {
// Orders the heap so that its front is the call due first (ties: the one asked for first).
template <class A, class B>
bool DueLater(const A& a, const B& b) {
  return a.due != b.due ? a.due > b.due : a.seq > b.seq;
}
}  // namespace

TimedCalls::Queue::Queue() {
  slots.reserve(512);
  freeSlots.reserve(512);
  calls.reserve(512);
  routines.reserve(32);
}

TimedCalls::TimedCalls() : queue_(std::make_unique<Queue>()) {}
TimedCalls::~TimedCalls() = default;

size_t TimedCalls::pendingCount() const {
  return queue_->pending;
}

size_t TimedCalls::routineCount() const {
  return queue_->routines.size();
}

void TimedCalls::Add(Behaviour* target, const MethodInfo* method, Ticks due, Ticks period) {
  Queue& s = *queue_;
  std::uint32_t slot = 0;
  if (s.freeSlots.empty()) {
    slot = static_cast<std::uint32_t>(s.slots.size());
    s.slots.emplace_back();
  } else {
    slot = s.freeSlots.back();
    s.freeSlots.pop_back();
  }
  s.slots[slot] = {target, method, due, period, Queue::kNone, target->firstCall_};
  if (target->firstCall_ != Queue::kNone) s.slots[target->firstCall_].prev = slot;
  target->firstCall_ = slot;
  ++s.pending;
  s.calls.push_back({due, s.nextSeq++, slot});
  std::push_heap(s.calls.begin(), s.calls.end(), DueLater<Queue::Due, Queue::Due>);
}

void TimedCalls::Queue::Drop(std::uint32_t slot) {
  Call& c = slots[slot];
  if (c.prev != kNone) {
    slots[c.prev].next = c.next;
  } else {
    c.target->firstCall_ = c.next;
  }
  if (c.next != kNone) slots[c.next].prev = c.prev;
  c.target = nullptr;
  --pending;
}

void TimedCalls::Queue::PopDropped() {
  while (!calls.empty() && !slots[calls.front().slot].target) {
    std::pop_heap(calls.begin(), calls.end(), DueLater<Due, Due>);
    freeSlots.push_back(calls.back().slot);
    calls.pop_back();
  }
}

void TimedCalls::Cancel(const Behaviour* target, std::string_view method) {
  Queue& s = *queue_;
  for (std::uint32_t slot = target->firstCall_; slot != Queue::kNone;) {
    const std::uint32_t next = s.slots[slot].next;
    if (s.slots[slot].method->name == method) s.Drop(slot);
    slot = next;
  }
}

bool TimedCalls::Pending(const Behaviour* target, std::string_view method) const {
  const Queue& s = *queue_;
  for (std::uint32_t slot = target->firstCall_; slot != Queue::kNone; slot = s.slots[slot].next)
    if (s.slots[slot].method->name == method) return true;
  return false;
}

template <class Fields>
void TimedCalls::Queue::TellPendingOf(const Behaviour* target, Fields& out, CallOrder order) const {
  const Queue& s = *this;
  const auto tell = [&](const Queue::Call& c) {
    out.BeginRecord({}, true);
    out.Text("class", target->TypeName());
    out.Text("method", c.method->name);
    out.Number("due", TicksToSeconds(c.due));
    if (c.period > 0) out.Number("every", TicksToSeconds(c.period));
    out.End();
  };
  // Each new call goes to the front of its target's list, so the list is the latest asked for
  // first; turned round and sorted stably by due time it is the heap's order.
  if (order == CallOrder::Latest) {
    for (std::uint32_t slot = target->firstCall_; slot != Queue::kNone; slot = s.slots[slot].next)
      tell(s.slots[slot]);
    return;
  }
  std::vector<const Queue::Call*> calls;
  for (std::uint32_t slot = target->firstCall_; slot != Queue::kNone; slot = s.slots[slot].next)
    calls.push_back(&s.slots[slot]);
  std::reverse(calls.begin(), calls.end());
  std::stable_sort(calls.begin(), calls.end(),
                   [](const Queue::Call* a, const Queue::Call* b) { return a->due < b->due; });
  for (const Queue::Call* c : calls) tell(*c);
}

void TimedCalls::TellPendingOf(const Behaviour* target, StateFields& out, CallOrder order) const {
  queue_->TellPendingOf(target, out, order);
}

void TimedCalls::TellPendingOf(const Behaviour* target, StateHasher& out, CallOrder order) const {
  queue_->TellPendingOf(target, out, order);
}

void TimedCalls::AddRoutine(Behaviour* owner, std::unique_ptr<Routine> routine, Ticks now) {
  Queue& s = *queue_;
  // Listed (empty) while its first resumption runs, so that Destroy can reach it meanwhile.
  const std::uint64_t seq = s.nextSeq++;
  s.routines.push_back({owner, nullptr, now, seq});
  const Resume first = routine->Step();
  s.Resumed(seq, std::move(routine), first, now);
}

void TimedCalls::Queue::Resumed(std::uint64_t seq, std::unique_ptr<Routine> routine, Resume r,
                                Ticks now) {
  auto it = std::find_if(routines.begin(), routines.end(),
                         [&](const RoutineSlot& s) { return s.seq == seq; });
  if (it == routines.end()) return;  // its owner was destroyed meanwhile
  if (r.kind == Resume::Kind::Ended) {
    routines.erase(it);
    return;
  }
  it->routine = std::move(routine);
  // Each resumption is a new request: one that asks for 0 s waits for the next step.
  it->seq = nextSeq++;
  it->due = now + (r.kind == Resume::Kind::NextFrame ? 1 : SecondsToTicks(r.seconds));
}

void TimedCalls::Forget(const Behaviour* target) {
  Queue& s = *queue_;
  while (target->firstCall_ != Queue::kNone) s.Drop(target->firstCall_);
  std::erase_if(s.routines, [&](const Queue::RoutineSlot& r) { return r.owner == target; });
}

void TimedCalls::RunDue(Ticks now) {
  Queue& s = *queue_;
  // Only calls and routines that existed when the step began take part in it. A call asked
  // for meanwhile is due no earlier than now, so it sorts after every older call due now:
  // once one is at the front, nothing older is due.
  const std::uint64_t limit = s.nextSeq;
  for (;;) {
    s.PopDropped();
    const Queue::Due* next = nullptr;
    if (!s.calls.empty() && s.calls.front().seq < limit && s.calls.front().due <= now)
      next = &s.calls.front();
    Queue::RoutineSlot* nextRoutine = nullptr;
    for (auto& r : s.routines)
      if (r.routine && r.seq < limit && r.due <= now && (!nextRoutine || DueLater(*nextRoutine, r)))
        nextRoutine = &r;
    if (!next && !nextRoutine) break;
    if (next && (!nextRoutine || DueLater(*nextRoutine, *next))) {
      const std::uint32_t slot = next->slot;
      Behaviour* target = s.slots[slot].target;
      const MethodInfo* method = s.slots[slot].method;
      // Rescheduled or removed before the call, which may ask for or cancel calls itself.
      std::pop_heap(s.calls.begin(), s.calls.end(), DueLater<Queue::Due, Queue::Due>);
      if (s.slots[slot].period > 0) {
        s.calls.back().due += s.slots[slot].period;
        s.slots[slot].due = s.calls.back().due;
        std::push_heap(s.calls.begin(), s.calls.end(), DueLater<Queue::Due, Queue::Due>);
      } else {
        s.calls.pop_back();
        s.Drop(slot);
        s.freeSlots.push_back(slot);
      }
      method->call(*target, 0);
    } else {
      // The step may start routines (moving the vector) or destroy the owner (dropping the
      // slot), so the routine is held outside the vector while it runs.
      const std::uint64_t seq = nextRoutine->seq;
      std::unique_ptr<Routine> running = std::move(nextRoutine->routine);
      const Resume r = running->Step();
      s.Resumed(seq, std::move(running), r, now);
    }
  }
}

}  // namespace korvane
