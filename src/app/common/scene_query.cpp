/*
 * Linear searches that stop at the first match and return a pointer into the scene, which the
 * caller does not own.
 */
#include "app/common/scene_query.h"

#include "platform/behaviour.h"

namespace korvane {

Behaviour* FirstActive(const World& world, const ClassInfo& info) {
  for (GameObject* o : world.objects()) {
    if (o->destroyed() || o->isTemplate() || !o->activeInHierarchy()) continue;
    for (const auto& c : o->components()) {
      auto* b = dynamic_cast<Behaviour*>(c.get());
      // Class infos are compared by address, so a behaviour matches only when its Class returns
      // this very object.
      if (b && b->enabled && b->Class() == &info) return b;
    }
  }
  return nullptr;
}

GameObject* FirstNamed(const World& world, std::string_view name) {
  for (GameObject* o : world.objects())
    if (!o->destroyed() && !o->isTemplate() && o->name == name) return o;
  return nullptr;
}

Behaviour* BehaviourOf(const GameObject& obj, const ClassInfo& info) {
  for (const auto& c : obj.components())
    if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && b->Class() == &info) return b;
  return nullptr;
}

}  // namespace korvane
