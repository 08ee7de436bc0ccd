/*
 * Switches the given scroll component off on request; nothing here switches it back on.
 */
#include "menu/scroll_lock.h"

#include "platform/class_builder.h"

namespace korvane {

KORVANE_DEFINE_CLASS(ScrollLock) {
  KORVANE_METHOD(c, Lock);
  KORVANE_FIELD(c, scroll);
}

void ScrollLock::Lock() {
  scroll->enabled = false;
}

}  // namespace korvane
