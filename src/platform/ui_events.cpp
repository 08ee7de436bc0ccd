#include "platform/ui_events.h"

namespace korvane {

void EventSystem::Process(const Input&, World&) {}

}  // namespace korvane
