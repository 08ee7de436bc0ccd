#pragma once
// Placeholder until the service is written.
#include "platform/camera.h"
#include "platform/input.h"
#include "platform/world.h"

namespace korvane {

class EventSystem {
 public:
  void Process(const Input& input, World& world);
};

}  // namespace korvane
