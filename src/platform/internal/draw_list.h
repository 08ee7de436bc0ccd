#pragma once
// What DrawList keeps between frames so that building a list allocates nothing: the world
// items before their sort, the sort keys and the opaque rectangles seen so far. Only platform
// files include it.
#include <cstdint>
#include <vector>

#include "platform/host/draw_list.h"
#include "platform/internal/guard.h"

namespace korvane {

struct DrawList::Sorting {
  struct Box {
    float left, bottom, right, top;
  };

  void AddUi(const GameObject& o);
  // Marks the opaque items and drops those no pixel of which would show on a screen of
  // this size.
  void DropUnseen(float screenWidth, float screenHeight);

  std::vector<DrawItem> items;
  std::vector<DrawItem> world;      // world items in object order, before sorting
  std::vector<std::uint64_t> keys;  // sorting order and position in `world`, for a stable sort
  std::vector<Box> covers;          // DropUnseen: the opaque items' rectangles in front of the item
  const TextMeasure* measure = nullptr;  // this build's, for the texts that fit their box
};

}  // namespace korvane
