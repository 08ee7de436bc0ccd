#include "menu/scroll_lock.h"

namespace korvane {

KORVANE_DEFINE_CLASS(ScrollLock) {
  c.Method("Lock", &ScrollLock::Lock);
  c.Field("scroll", &ScrollLock::scroll);
}

void ScrollLock::Lock() {
  scroll->enabled = false;
}

}  // namespace korvane
