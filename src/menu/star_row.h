#pragma once
// A row of star pictures showing a best count: the first `count` full, the rest empty.
#include <algorithm>
#include <vector>

#include "menu/progress_keys.h"
#include "platform/picture.h"
#include "platform/ui_elements.h"

namespace korvane {

struct StarRow {
  std::vector<Image*> stars;  // left to right
  const Picture* full = nullptr;
  const Picture* empty = nullptr;

  // A count outside 0..3 (a store edited by hand) shows as the nearest.
  void Show(int count) const {
    const int shown = std::clamp(count, 0, progress_keys::kTopStars);
    for (size_t i = 0; i < stars.size(); ++i)
      stars[i]->sprite = static_cast<int>(i) < shown ? full : empty;
  }
};

}  // namespace korvane
