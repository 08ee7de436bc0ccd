#pragma once
// The level map's stars: under each marker the level's best stars, and on a plate at the top
// the stars of every level added up, out of three a level. Shown each time the map opens.
#include <vector>

#include "menu/star_row.h"
#include "platform/behaviour.h"

namespace korvane {

class Text;

class MapStars : public Behaviour {
  KORVANE_CLASS(MapStars)
 public:
  std::vector<StarRow> levels;  // per level index, on its marker
  Text* total = nullptr;        // "23 / 60"

  void OnActivate() override;
};

}  // namespace korvane
