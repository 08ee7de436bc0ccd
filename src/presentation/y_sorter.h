#pragma once
// Gives a figure of several sprites a drawing order that follows its height: the lower it
// stands, the later it is drawn. Its sprites keep their order relative to one another. The
// order is refreshed every 0.1 s of game time.
#include <utility>
#include <vector>

#include "platform/behaviour.h"

namespace korvane {

class GameObject;
class SpriteRenderer;

class YSorter : public Behaviour {
  KORVANE_CLASS(YSorter)
 public:
  // The order values at minY and maxY before negation, the same for every sorter.
  static constexpr float kSortingOrderMin = -32568;
  static constexpr float kSortingOrderMax = 32567;

  float maxY = 2;
  float minY = -5;

  void OnStart() override;
  int GetSortingOffset(float currentY) const;
  void AutoSort();

 private:
  void FillOriginalSortingOrder();

  float sortingOrderMin = kSortingOrderMin;
  float sortingOrderMax = kSortingOrderMax;
  std::vector<std::pair<SpriteRenderer*, int>> originalSortingOrder;  // in the order found
  GameObject* myTr = nullptr;
};

}  // namespace korvane
