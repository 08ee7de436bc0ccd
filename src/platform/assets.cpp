#include "platform/assets.h"

namespace korvane {

void Assets::Reset() {}

}  // namespace korvane
