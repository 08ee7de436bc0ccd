#include "platform/physics2d.h"

namespace korvane {

void Physics2D::Step(World&) {}

}  // namespace korvane
