#include "platform/named_calls.h"

#include "platform/behaviour.h"
#include "platform/engine.h"
#include "platform/game_object.h"

namespace korvane {

int CallOnBehaviours(GameObject& obj, std::string_view method) {
  int called = 0;
  // By index: a called method may add components to its own object.
  for (size_t i = 0; i < obj.components().size() && obj.activeInHierarchy(); ++i) {
    auto* b = dynamic_cast<Behaviour*>(obj.components()[i].get());
    const ClassInfo* info = b ? b->Class() : nullptr;
    const MethodInfo* m = info ? info->FindMethod(method) : nullptr;
    if (!m) continue;
    ++called;
    Engine::Get().events().RecordCall(obj.name, info->name(), method);
    m->call(*b, 0);
  }
  return called;
}

}  // namespace korvane
