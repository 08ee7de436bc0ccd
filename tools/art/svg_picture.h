// One picture of the game: an SVG file whose name (without extension) is the picture's name.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace korvane::art {

struct SvgPicture {
  std::string name;            // file name without extension; unique across folders
  std::filesystem::path path;  // the SVG file
  double width = 0;            // root element size in SVG pixels
  double height = 0;
  double pivotX = 0.5;  // from data-pivot="x y", 0..1, origin at the bottom left
  double pivotY = 0.5;
};

// Expands folders into their *.svg files (recursively, sorted by path) and keeps files as given.
// Throws std::runtime_error naming the path when an input does not exist or is not an SVG file.
std::vector<std::filesystem::path> CollectSvgFiles(
    const std::vector<std::filesystem::path>& inputs);

// Reads the root <svg> element. Throws std::runtime_error naming the file when the file cannot be
// read, has no root svg element, lacks a positive width and height in px, or has a bad data-pivot.
SvgPicture ReadSvgPicture(const std::filesystem::path& path);

// Throws std::runtime_error naming both files when two pictures share a name.
void CheckUniqueNames(const std::vector<SvgPicture>& pictures);

}  // namespace korvane::art
