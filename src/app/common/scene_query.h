#pragma once
// Finding the game's behaviours in the running scene, for the hosts that call them by name.
#include <string_view>

#include "platform/class_info.h"
#include "platform/world.h"

namespace korvane {

class Behaviour;

// The first enabled behaviour of that class on an object in play and active, in object order;
// null when there is none.
Behaviour* FirstActive(const World& world, const ClassInfo& info);

// The first object in play (switched off or not) with exactly that name, in object order; null
// when there is none.
GameObject* FirstNamed(const World& world, std::string_view name);

// The first behaviour of that class on the object; null when it has none.
Behaviour* BehaviourOf(const GameObject& obj, const ClassInfo& info);

}  // namespace korvane
