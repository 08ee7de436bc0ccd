/*
 * Each frame the figure's screen height sets the head's sorting order, and the other parts take
 * offsets from it.
 */
#include "units/skeleton_spr.h"

#include "platform/class_builder.h"
#include "platform/game_object.h"
#include "platform/sprite_renderer.h"

namespace korvane {

KORVANE_DEFINE_CLASS(SkeletonSpr) {
  KORVANE_FIELD(c, head);
  KORVANE_FIELD(c, headAlive);
  KORVANE_FIELD(c, body);
  KORVANE_FIELD(c, handL);
  KORVANE_FIELD(c, sheild);
  KORVANE_FIELD(c, handR);
  KORVANE_FIELD(c, sword);
  KORVANE_FIELD(c, legL);
  KORVANE_FIELD(c, rightL);
}

void SkeletonSpr::OnFrame() {
  // The cast drops the fraction, so a y of 200.7 gives -200.
  head->sortingOrder = static_cast<int>(-gameObject()->screenPosition().y);
  headAlive->sortingOrder = head->sortingOrder + 1;
  body->sortingOrder = head->sortingOrder - 3;
  // Reads the body's order set just above, so the sequence matters: head -200 gives body -203,
  // handR -205, sword -204.
  handR->sortingOrder = body->sortingOrder - 2;
  sword->sortingOrder = handR->sortingOrder + 1;
  handL->sortingOrder = body->sortingOrder + 1;
  sheild->sortingOrder = handL->sortingOrder + 1;
  legL->sortingOrder = body->sortingOrder - 1;
  rightL->sortingOrder = body->sortingOrder - 1;
}

}  // namespace korvane
