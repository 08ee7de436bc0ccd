#pragma once
// A picture: one named image in a texture atlas. Pictures are shared assets owned by Assets;
// components refer to them by pointer, and the game compares them by name.
#include <string>

namespace korvane {

struct Picture {
  std::string name;
  int page = -1;                       // atlas page; -1 when the picture has no pixels (headless)
  int x = 0, y = 0;                    // top-left corner in the atlas page, pixels
  int width = 0, height = 0;           // size in pixels at the atlas's own scale
  float pivotX = 0.5f, pivotY = 0.5f;  // from the left and from the bottom, 0..1
  bool opaque = false;                 // every pixel fully opaque: nothing under it shows
};

}  // namespace korvane
