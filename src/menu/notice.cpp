/*
 * Swaps a notice for its follow-up panel, either directly or through a delayed call by method
 * name.
 */
#include "menu/notice.h"

#include "platform/class_builder.h"
#include "platform/game_object.h"

namespace korvane {

KORVANE_DEFINE_CLASS(Notice) {
  KORVANE_METHOD(c, Complete);
  KORVANE_FIELD(c, noticeComplete);
}

void Notice::ShowFor(float seconds) {
  gameObject()->SetActive(true);
  // A completion still pending from an earlier call would cut this showing short.
  CancelInvoke(KORVANE_METHOD_NAME(Notice::Complete));
  Invoke(KORVANE_METHOD_NAME(Notice::Complete), seconds);
}

void Notice::Complete() {
  noticeComplete->SetActive(true);
  gameObject()->SetActive(false);
}

}  // namespace korvane
