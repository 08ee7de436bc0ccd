/*
 * Finds and runs methods by name through the class tables of an object's behaviours, and checks a
 * built world for names that would find none. The call and the check share one lookup, so they
 * agree on what counts as registered. The check throws at the first animation event or button
 * binding without a method, while a call missed at run time is only logged and passed to an
 * optional handler.
 */
#include "platform/named_calls.h"

#include <string>

#include "platform/animator.h"
#include "platform/behaviour.h"
#include "platform/content_reader.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/host/event_log.h"
#include "platform/log.h"
#include "platform/number_text.h"
#include "platform/ui_events.h"
#include "platform/world.h"

namespace korvane {

namespace {
// Null covers three cases alike: a component that is no behaviour, a behaviour without a class
// table, and a table without the name.
const MethodInfo* MethodOf(const Component& c, std::string_view method) {
  const Behaviour* b = AsBehaviour(&c);
  const ClassInfo* info = b ? b->Class() : nullptr;
  return info ? info->FindMethod(method) : nullptr;
}

std::function<void(std::string_view)>& MissedCallHandler() {
  static std::function<void(std::string_view)> handler;
  return handler;
}

void CheckAnimator(const Animator& animator, const Animations& clips) {
  const GameObject& obj = *animator.gameObject();
  for (const AnimatorState& state : animator.states) {
    // A state that names no clip is looked up by its own name: state "Run" with an empty clip
    // checks the clip "Run".
    const std::string& clipName = state.clip.empty() ? state.name : state.clip;
    const AnimationClip* clip = clips.FindClip(clipName);
    if (!clip) continue;  // logged when the state plays
    for (const AnimationEvent& e : clip->events)
      if (!AnyBehaviourRegisters(obj, e.method))
        throw ContentError("animation clip " + Quoted(clipName) + " (state " + Quoted(state.name) +
                           " of the animator on " + Quoted(obj.name) + "): its event " +
                           Quoted(e.method) + " at " + NumberText(e.time) +
                           " s reaches no method; no behaviour on " + Quoted(obj.name) +
                           " registers it for calls by name");
  }
}

void CheckButton(const Button& button) {
  for (const Button::Binding& b : button.onClick)
    if (b.target && !AnyBehaviourRegisters(*b.target, b.method))
      throw ContentError("button " + Quoted(button.gameObject()->name) + ": its binding " +
                         Quoted(b.method) + " reaches no method; no behaviour on " +
                         Quoted(b.target->name) + " registers it for calls by name");
}
}  // namespace

int CallOnBehaviours(GameObject& obj, std::string_view method) {
  int called = 0;
  // Compared before each further component, so a method that switches the object off is itself
  // counted but later behaviours are not reached.
  const bool active = obj.activeInHierarchy();
  // By index: a called method may add components to its own object.
  for (size_t i = 0; i < obj.components().size() && obj.activeInHierarchy() == active; ++i) {
    // Refers to the component itself rather than its slot in the list, so it stays valid if the
    // called method makes the list grow.
    Component& c = *obj.components()[i];
    const MethodInfo* m = MethodOf(c, method);
    if (!m) continue;
    ++called;
    auto& b = static_cast<Behaviour&>(c);
    // Recorded before the call, so that calls the method makes by name are recorded after it.
    Engine::Get().events().RecordCall(obj.name, b.Class()->name(), method);
    m->call(b, 0);
  }
  return called;
}

bool AnyBehaviourRegisters(const GameObject& obj, std::string_view method) {
  for (const auto& c : obj.components())
    if (MethodOf(*c, method)) return true;
  return false;
}

void ReportMissedCall(std::string_view line) {
  Log::Write(line);
  if (const auto& handler = MissedCallHandler()) handler(line);
}

void SetMissedCallHandler(std::function<void(std::string_view)> handler) {
  MissedCallHandler() = std::move(handler);
}

void CheckCallsByName(const World& world) {
  for (const GameObject* o : world.objects()) {
    if (o->destroyed()) continue;
    for (const auto& c : o->components()) {
      if (const auto* a = dynamic_cast<const Animator*>(c.get()))
        CheckAnimator(*a, Engine::Get().animations());
      else if (const auto* b = dynamic_cast<const Button*>(c.get()))
        CheckButton(*b);
    }
  }
}

}  // namespace korvane
