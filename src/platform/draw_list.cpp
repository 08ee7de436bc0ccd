#include "platform/draw_list.h"

namespace korvane {

void DrawList::Build(const World&, const Camera&) {}

}  // namespace korvane
