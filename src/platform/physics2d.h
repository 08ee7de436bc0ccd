#pragma once
// Placeholder until the service is written.
#include "platform/camera.h"
#include "platform/input.h"
#include "platform/world.h"

namespace korvane {

class Physics2D {
 public:
  void Step(World& world);
};

}  // namespace korvane
