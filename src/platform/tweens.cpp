#include "platform/tweens.h"

namespace korvane {

void Tweens::Advance(float) {}

}  // namespace korvane
