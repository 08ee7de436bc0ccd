/*
 * Shows the following panel before switching off the notice's own object, so the two change places
 * within one call.
 */
#include "menu/notice.h"

#include "platform/game_object.h"

namespace korvane {

KORVANE_DEFINE_CLASS(Notice) {
  c.Method("Complete", &Notice::Complete);
  c.Field("noticeComplete", &Notice::noticeComplete);
}

void Notice::Complete() {
  noticeComplete->SetActive(true);
  gameObject()->SetActive(false);
}

}  // namespace korvane
