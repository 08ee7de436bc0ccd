/*
 * Turns method names into entries of the class table, then either calls them at once or hands them
 * to the engine's timed calls. Timed requests and routines on a destroyed object are dropped
 * silently, before any name is looked up. A name the table lacks is reported and the request
 * ignored.
 */
#include "platform/behaviour.h"

#include <algorithm>

#include "platform/check.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/host/timed_calls.h"
#include "platform/named_calls.h"

namespace korvane {

// The view points into the table's own name, so it stays valid as long as the table does.
std::string_view Behaviour::TypeName() const {
  const ClassInfo* info = Class();
  return info ? std::string_view(info->name()) : "Behaviour";
}

namespace {
const MethodInfo* Lookup(const Behaviour& b, std::string_view method, const char* use) {
  const ClassInfo* info = b.Class();
  const MethodInfo* m = info ? info->FindMethod(method) : nullptr;
  if (!m)
    ReportMissedCall(std::string(use) + ": " + std::string(b.TypeName()) + " has no method \"" +
                     std::string(method) +
                     "\" registered for calls by name; add it to the class table");
  return m;
}

// Destroy forgets an object's calls and routines; a request made after that would outlive it.
bool Destroyed(const Behaviour& b) {
  // A behaviour not yet on an object counts as not destroyed, so its requests go through.
  return b.gameObject() && b.gameObject()->destroyed();
}

void Schedule(Behaviour& b, std::string_view method, float delay, float period, const char* use) {
  if (Destroyed(b)) return;
  if (const MethodInfo* m = Lookup(b, method, use)) {
    auto& e = Engine::Get();
    // A period that converts to 0 ticks or fewer is passed on as 0, the same as the single call
    // Invoke asks for.
    const Ticks p = SecondsToTicks(period);
    // A delay below 0 means as soon as possible, like 0: never before the current time.
    e.timedCalls().Add(&b, m, e.time().now() + SecondsToTicks(std::max(delay, 0.0f)),
                       p > 0 ? p : 0);
  }
}
}  // namespace

void Behaviour::Invoke(std::string_view method, float delay) {
  Schedule(*this, method, delay, 0, "Invoke");
}

void Behaviour::InvokeRepeating(std::string_view method, float delay, float period) {
  Schedule(*this, method, delay, period, "InvokeRepeating");
}

void Behaviour::CancelInvoke(std::string_view method) {
  Engine::Get().timedCalls().Cancel(this, method);
}

bool Behaviour::IsInvoking(std::string_view method) const {
  return Engine::Get().timedCalls().Pending(this, method);
}

bool Behaviour::CallMethod(std::string_view method, int arg) {
  const MethodInfo* m = Lookup(*this, method, "call");
  if (!m) return false;
  // A method registered without a parameter ignores arg.
  m->call(*this, arg);
  return true;
}

void Behaviour::StartRoutine(std::unique_ptr<Routine> routine) {
  KORVANE_CHECK(routine, "pass StartRoutine the routine to run");
  // The routine is owned here, so a refused one is freed on return without being resumed.
  if (Destroyed(*this)) return;
  auto& e = Engine::Get();
  e.timedCalls().AddRoutine(this, std::move(routine), e.time().now());
}

}  // namespace korvane
