#include "menu/notice.h"

#include "platform/game_object.h"

namespace korvane {

KORVANE_DEFINE_CLASS(Notice) {
  c.Method("Complete", &Notice::Complete);
  c.Field("noticeComplete", &Notice::noticeComplete);
}

void Notice::ShowFor(float seconds) {
  gameObject()->SetActive(true);
  CancelInvoke("Complete");
  Invoke("Complete", seconds);
}

void Notice::Complete() {
  noticeComplete->SetActive(true);
  gameObject()->SetActive(false);
}

}  // namespace korvane
