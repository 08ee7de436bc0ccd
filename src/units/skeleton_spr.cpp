/*
 * Recomputes the parts' sorting orders each frame from the figure's screen y, chaining offsets
 * from head to body to limbs, so each assignment must follow the one it reads.
 */
#include "units/skeleton_spr.h"

#include "platform/game_object.h"
#include "platform/sprite_renderer.h"

namespace korvane {

KORVANE_DEFINE_CLASS(SkeletonSpr) {
  c.Field("head", &SkeletonSpr::head);
  c.Field("headAlive", &SkeletonSpr::headAlive);
  c.Field("body", &SkeletonSpr::body);
  c.Field("handL", &SkeletonSpr::handL);
  c.Field("sheild", &SkeletonSpr::sheild);
  c.Field("handR", &SkeletonSpr::handR);
  c.Field("sword", &SkeletonSpr::sword);
  c.Field("legL", &SkeletonSpr::legL);
  c.Field("rightL", &SkeletonSpr::rightL);
}

void SkeletonSpr::OnFrame() {
  // Negated so a smaller y gives a larger order; the cast drops the fraction, so 300.7 becomes
  // -300.
  head->sortingOrder = static_cast<int>(-gameObject()->screenPosition().y);
  headAlive->sortingOrder = head->sortingOrder + 1;
  body->sortingOrder = head->sortingOrder - 3;
  // With head at -300, body is -303, this hand -305 and the sword -304, level with both legs.
  handR->sortingOrder = body->sortingOrder - 2;
  sword->sortingOrder = handR->sortingOrder + 1;
  // Lands at -302 in that case, the shield at -301: between body and head.
  handL->sortingOrder = body->sortingOrder + 1;
  sheild->sortingOrder = handL->sortingOrder + 1;
  legL->sortingOrder = body->sortingOrder - 1;
  rightL->sortingOrder = body->sortingOrder - 1;
}

}  // namespace korvane
