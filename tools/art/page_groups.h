// Which pictures share atlas pages: the groups file (content/art/pages.json) names the pictures
// each scene draws, so that no page mixes two scenes' pictures and the desktop game makes
// textures of only the pages the scene on screen needs.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "svg_picture.h"

namespace korvane::art {

struct PageGroup {
  std::string scene;       // the scene that draws these pictures; empty for every scene
  bool whenDrawn = false;  // made a texture once first drawn rather than ahead of need
  // The zoom of these pictures as a fraction of the atlas's, one over a whole number so that
  // page pixels stay whole in the index's: pictures the game draws smaller are kept smaller.
  double scale = 1;
  bool trim = false;    // clear borders cut off: only for sprites, which are drawn at their size
  bool rgb565 = false;  // opaque pictures only: the desktop's raw page keeps 16 bits a pixel
  std::vector<std::size_t> pictures;  // indices into the pictures, in their order
};

// Reads {"groups": [{"scene", "whenDrawn", "scale", "trim", "rgb565", "pictures": [pattern...]}]}.
// A pattern is a file pattern (`*`, `?`, `[...]`; `*` spans folders too) for the picture's name,
// optionally after its folders ("ui/btn_*", "enemies/*"). A picture belongs to the first group that
// names it, so a short list can take a few pictures before a whole folder; the pictures no pattern
// names come first, as a group for every scene; empty groups are left out. Throws
// std::runtime_error naming the file when it is malformed or a pattern names no picture (a picture
// renamed).
std::vector<PageGroup> ReadPageGroups(const std::filesystem::path& file,
                                      const std::vector<SvgPicture>& pictures);

// A layer the game always draws straight over another, pivot on pivot at the same scale with
// nothing between them, so the art build draws it into that one (FlattenOnto).
struct Flattened {
  std::size_t over, under;  // indices into the pictures
};

// Reads the same file's "flatten": [[over, under], ...] of picture names. Throws
// std::runtime_error naming the file when a name is unknown or a pair is malformed.
std::vector<Flattened> ReadFlattened(const std::filesystem::path& file,
                                     const std::vector<SvgPicture>& pictures);

}  // namespace korvane::art
