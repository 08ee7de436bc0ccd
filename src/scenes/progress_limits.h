#pragma once
// The limits of play a progress code is read through, from the content the scenes are built of.
#include "menu/progress_code.h"

namespace korvane {

class Assets;

// The level table's length and the shop's heroes; throws ContentError as the scenes would.
ProgressLimits ContentProgressLimits(const Assets& content);

}  // namespace korvane
