#pragma once
// A picture: one named image in a texture atlas. Pictures are shared assets owned by Assets;
// components refer to them by pointer, and the game compares them by name.
//
// The game sees a picture as its whole frame: its size, its pivot, whether it is on screen. An
// atlas may keep only the part of the frame that has pixels (its clear border cut); only drawing
// knows where that part lies, so the game plays alike whichever way the atlas was packed.
#include <optional>
#include <string>

namespace korvane {

struct Picture {
  std::string name;
  int page = -1;                       // atlas page; -1 when the picture has no pixels (headless)
  int x = 0, y = 0;                    // top-left corner of its pixels in the atlas page
  int width = 0, height = 0;           // its frame in pixels at the atlas's own scale
  float pivotX = 0.5f, pivotY = 0.5f;  // in the frame, from the left and from the bottom, 0..1
  bool opaque = false;                 // every pixel kept fully opaque: nothing under it shows

  // The pixels the atlas keeps when they are not the whole frame, at the atlas's own scale,
  // with their own pivot: the point where the frame's pivot lies, which places them in it.
  struct Kept {
    int width = 0, height = 0;
    float pivotX = 0.5f, pivotY = 0.5f;
  };
  std::optional<Kept> kept = std::nullopt;

  int keptWidth() const { return kept ? kept->width : width; }
  int keptHeight() const { return kept ? kept->height : height; }
};

}  // namespace korvane
