/*
 * Records each sprite's own sorting order at start, then a repeating routine adds an offset
 * computed from the figure's height.
 */
#include "presentation/y_sorter.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/class_builder.h"
#include "platform/game_object.h"
#include "platform/routines.h"
#include "platform/sprite_renderer.h"

namespace korvane {

KORVANE_DEFINE_CLASS(YSorter) {
  KORVANE_METHOD(c, AutoSort);
  KORVANE_FIELD(c, maxY);
  KORVANE_FIELD(c, minY);
}

namespace {

class AutoSortLoop : public Routine {
 public:
  explicit AutoSortLoop(YSorter& sorter) : sorter_(sorter) {}
  Resume Step() override {
    sorter_.AutoSort();
    return Resume::After(0.1f);
  }

 private:
  YSorter& sorter_;
};

}  // namespace

void YSorter::OnStart() {
  myTr = gameObject();
  FillOriginalSortingOrder();
  StartRoutine(std::make_unique<AutoSortLoop>(*this));
}

void YSorter::FillOriginalSortingOrder() {
  originalSortingOrder.clear();
  std::vector<SpriteRenderer*> found;
  gameObject()->GetComponentsInChildren(found);
  for (SpriteRenderer* r : found) originalSortingOrder.emplace_back(r, r->sortingOrder);
}

// Rounds half to even, as the default floating-point rounding mode does.
int YSorter::GetSortingOffset(float currentY) const {
  const float y = std::clamp(currentY, minY, maxY);
  // Needs minY below maxY: equal limits would divide by zero. At the default limits, y = -1.5
  // gives t = 0.5 and v = -0.5, and 0.5 rounds to 0; y = -5 gives 32568.
  const float t = (y - minY) / (maxY - minY);
  const float v = sortingOrderMin + t * (sortingOrderMax - sortingOrderMin);
  return static_cast<int>(std::nearbyint(-v));
}

void YSorter::AutoSort() {
  const int offset = GetSortingOffset(myTr->position().y);
  // Added to the recorded order, not the current one, so repeated sorting does not pile up
  // offsets.
  for (auto& [renderer, order] : originalSortingOrder) renderer->sortingOrder = order + offset;
}

}  // namespace korvane
