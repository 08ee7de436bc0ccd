#pragma once
// Placeholder until the service is written.
#include "platform/camera.h"
#include "platform/input.h"
#include "platform/world.h"

namespace korvane {

class Animations {
 public:
  void Advance(float dt);
};

}  // namespace korvane
