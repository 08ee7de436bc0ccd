#pragma once
// Finding the game's behaviours in the running scene, for the hosts that call them by name.
#include "platform/class_info.h"
#include "platform/world.h"

namespace korvane {

class Behaviour;

// The first enabled behaviour of that class on an object in play and active, in object order;
// null when there is none.
Behaviour* FirstActive(const World& world, const ClassInfo& info);

}  // namespace korvane
