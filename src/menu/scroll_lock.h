#pragma once
// Holds the map still while a briefing is open; the briefing's close button lets it scroll
// again through Menu.ScrollAgain.
#include "platform/behaviour.h"
#include "platform/ui_events.h"

namespace korvane {

class ScrollLock : public Behaviour {
  KORVANE_CLASS(ScrollLock)
 public:
  ScrollRect* scroll = nullptr;
  void Lock();
};

}  // namespace korvane
