#include "app/common/scene_query.h"

#include "platform/behaviour.h"

namespace korvane {

Behaviour* FirstActive(const World& world, const ClassInfo& info) {
  for (GameObject* o : world.objects()) {
    if (o->destroyed() || o->isTemplate() || !o->activeInHierarchy()) continue;
    for (const auto& c : o->components()) {
      auto* b = dynamic_cast<Behaviour*>(c.get());
      if (b && b->enabled && b->Class() == &info) return b;
    }
  }
  return nullptr;
}

}  // namespace korvane
