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
  std::string scene;                  // the scene that draws these pictures; empty for every scene
  bool whenDrawn = false;             // made a texture once first drawn rather than ahead of need
  std::vector<std::size_t> pictures;  // indices into the pictures, in their order
};

// Reads {"groups": [{"scene", "whenDrawn", "pictures": [pattern...]}]}. A pattern is a file
// pattern (`*`, `?`, `[...]`; `*` spans folders too) for the picture's name, optionally after
// its folders ("ui/btn_*", "enemies/*"). A picture belongs to the first group that names it, so
// a short list can take a few pictures before a whole folder; the pictures no pattern names come
// first, as a group for every scene; empty groups are left out. Throws std::runtime_error
// naming the file when it is malformed or a pattern names no picture (a picture renamed).
std::vector<PageGroup> ReadPageGroups(const std::filesystem::path& file,
                                      const std::vector<SvgPicture>& pictures);

}  // namespace korvane::art
