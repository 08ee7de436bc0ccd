#pragma once
// Placeholder until the service is written.
#include "platform/camera.h"
#include "platform/input.h"
#include "platform/world.h"

namespace korvane {

class DrawList {
 public:
  void Build(const World& world, const Camera& camera);
};

}  // namespace korvane
