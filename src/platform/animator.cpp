#include "platform/animator.h"

namespace korvane {

void Animations::Advance(float) {}

}  // namespace korvane
