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
  calls_.reserve(512);
  routines_.reserve(32);
}

void TimedCalls::Add(Behaviour* target, const MethodInfo* method, Ticks due, Ticks period) {
  calls_.push_back({target, method, due, period, nextSeq_++});
  std::push_heap(calls_.begin(), calls_.end(), DueLater<Call, Call>);
}

void TimedCalls::Cancel(const Behaviour* target, std::string_view method) {
  const size_t n = std::erase_if(
      calls_, [&](const Call& c) { return c.target == target && c.method->name == method; });
  if (n) std::make_heap(calls_.begin(), calls_.end(), DueLater<Call, Call>);
}

bool TimedCalls::Pending(const Behaviour* target, std::string_view method) const {
  return std::any_of(calls_.begin(), calls_.end(),
                     [&](const Call& c) { return c.target == target && c.method->name == method; });
}

std::vector<TimedCalls::PendingCall> TimedCalls::PendingOf(const Behaviour* target) const {
  std::vector<Call> mine;
  for (const Call& c : calls_)
    if (c.target == target) mine.push_back(c);
  std::sort(mine.begin(), mine.end(), [](const Call& a, const Call& b) { return DueLater(b, a); });
  std::vector<PendingCall> pending;
  pending.reserve(mine.size());
  for (const Call& c : mine) pending.push_back({c.method, c.due, c.period});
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
  const size_t n = std::erase_if(calls_, [&](const Call& c) { return c.target == target; });
  if (n) std::make_heap(calls_.begin(), calls_.end(), DueLater<Call, Call>);
  std::erase_if(routines_, [&](const RoutineSlot& r) { return r.owner == target; });
}

void TimedCalls::RunDue(Ticks now) {
  // Only calls and routines that existed when the step began take part in it. A call asked
  // for meanwhile is due no earlier than now, so it sorts after every older call due now:
  // once one is at the front, nothing older is due.
  const std::uint64_t limit = nextSeq_;
  for (;;) {
    const Call* next = nullptr;
    if (!calls_.empty() && calls_.front().seq < limit && calls_.front().due <= now)
      next = &calls_.front();
    RoutineSlot* nextRoutine = nullptr;
    for (auto& r : routines_)
      if (r.routine && r.seq < limit && r.due <= now && (!nextRoutine || DueLater(*nextRoutine, r)))
        nextRoutine = &r;
    if (!next && !nextRoutine) break;
    if (next && (!nextRoutine || DueLater(*nextRoutine, *next))) {
      Behaviour* target = next->target;
      const MethodInfo* method = next->method;
      // Rescheduled or removed before the call, which may ask for or cancel calls itself.
      std::pop_heap(calls_.begin(), calls_.end(), DueLater<Call, Call>);
      if (calls_.back().period > 0) {
        calls_.back().due += calls_.back().period;
        std::push_heap(calls_.begin(), calls_.end(), DueLater<Call, Call>);
      } else {
        calls_.pop_back();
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
