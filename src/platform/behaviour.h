#pragma once
// A behaviour is game code on an object. Hooks, in the order the engine calls them:
//   OnCreate   - first time the object is active in a built scene (once)
//   OnActivate - each time the object becomes active in the hierarchy (inside SetActive)
//   OnStart    - once, before the first OnFrame
//   OnFrame    - every frame while active, also while game time is stopped
//   OnDeactivate, trigger callbacks (OnTriggerEnter / OnTriggerStay) during physics steps.
// Methods named in timed calls, animation clips, tween completions and buttons must be
// registered in the class table (class_info.h); calling any other name is reported as a missed
// call (named_calls.h: logged, and a failure in the game's tests) and ignored.
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/class_info.h"
#include "platform/component.h"
#include "platform/method_name.h"

namespace korvane {

class Collider2D;
class Routine;

class Behaviour : public Component {
 public:
  bool enabled = true;

  Behaviour() { isBehaviour_ = true; }
  // A copy (of a template or of a running object) has its own start step still to come.
  Behaviour(const Behaviour& other) : Component(other), enabled(other.enabled) {
    isBehaviour_ = true;
  }

  std::string_view TypeName() const override;

  virtual void OnStart() {}
  virtual void OnFrame() {}
  virtual void OnTriggerEnter(Collider2D* /*other*/) {}
  virtual void OnTriggerStay(Collider2D* /*other*/) {}

  // Timed calls on game time; never run inside the request. A destroyed object asks in vain.
  // Game code names the method with KORVANE_METHOD_NAME(Class::Method) (method_name.h).
  void Invoke(std::string_view method, float delay);
  void InvokeRepeating(std::string_view method, float delay, float period);
  void CancelInvoke(std::string_view method);  // drops every pending call of that name
  bool IsInvoking(std::string_view method) const;

  // Calls a registered method by name; false (and a log line) when it is not registered.
  bool CallMethod(std::string_view method, int arg = 0);

  // Runs a routine on this behaviour: it is resumed at once, then as it asks. Not on a
  // destroyed object.
  void StartRoutine(std::unique_ptr<Routine> routine);

  bool started() const { return started_; }

 private:
  friend class World;
  friend class TimedCalls;
  bool started_ = false;
  std::uint32_t firstCall_ = ~std::uint32_t{0};  // its pending timed calls, a list in TimedCalls
};

// The component as a behaviour, or null: what dynamic_cast<Behaviour*> says, without its cost
// in the per-frame passes.
inline Behaviour* AsBehaviour(Component* c) {
  return c->isBehaviour() ? static_cast<Behaviour*>(c) : nullptr;
}
inline const Behaviour* AsBehaviour(const Component* c) {
  return c->isBehaviour() ? static_cast<const Behaviour*>(c) : nullptr;
}

}  // namespace korvane
