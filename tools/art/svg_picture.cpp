/*
 * Finds SVG files and reads from each the few facts the art tools need: name, size and pivot.
 * Paths from CollectSvgFiles go one by one to ReadSvgPicture, and CheckUniqueNames then compares
 * the resulting pictures. The text is matched with regular expressions, not parsed as XML, so only
 * the root tag is examined closely. Problems end in Fail, which puts the file's path before the
 * message.
 */
#include "svg_picture.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <stdexcept>

namespace korvane::art {
namespace fs = std::filesystem;

namespace {

[[noreturn]] void Fail(const fs::path& path, const std::string& what) {
  throw std::runtime_error(path.string() + ": " + what);
}

// Finds an attribute of the root element; false when it is absent.
bool FindAttribute(const std::string& element, const std::string& name, std::string& value) {
  // The whitespace before the name keeps "width" from matching inside "stroke-width". Group 2
  // holds a double-quoted value, group 3 a single-quoted one.
  const std::regex pattern("\\s" + name + "\\s*=\\s*(\"([^\"]*)\"|'([^']*)')");
  std::smatch match;
  if (!std::regex_search(element, match, pattern)) return false;
  value = match[2].matched ? match[2].str() : match[3].str();
  return true;
}

double ParseLength(const fs::path& path, const std::string& attribute, const std::string& text) {
  // The whole text must match: "64", "64px" and ".5" pass, while "100%", "2em" and "-3" are
  // refused.
  static const std::regex pixels(R"(\s*([0-9]*\.?[0-9]+)\s*(px)?\s*)");
  std::smatch match;
  if (!std::regex_match(text, match, pixels))
    Fail(path, "root svg " + attribute + "=\"" + text + "\" is not a length in px");
  const double value = std::stod(match[1].str());
  if (value <= 0) Fail(path, "root svg " + attribute + " must be positive");
  return value;
}

}  // namespace

std::vector<fs::path> CollectSvgFiles(const std::vector<fs::path>& inputs) {
  std::vector<fs::path> files;
  for (const fs::path& input : inputs) {
    if (fs::is_directory(input)) {
      std::vector<fs::path> found;
      for (const auto& entry : fs::recursive_directory_iterator(input))
        if (entry.is_regular_file() && entry.path().extension() == ".svg")
          found.push_back(entry.path());
      // Directory iteration has no fixed order, so sorting makes runs repeatable. Only this
      // folder's files are sorted; the inputs keep their given order.
      std::sort(found.begin(), found.end());
      files.insert(files.end(), found.begin(), found.end());
    } else if (fs::is_regular_file(input)) {
      if (input.extension() != ".svg") Fail(input, "not an .svg file");
      files.push_back(input);
    } else {
      Fail(input, "missing picture (no such file or folder)");
    }
  }
  return files;
}

SvgPicture ReadSvgPicture(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) Fail(path, "cannot be read");
  std::stringstream buffer;
  buffer << in.rdbuf();
  const std::string text = buffer.str();

  // Comments and the XML declaration may precede the root; the first element must be <svg>.
  static const std::regex root(R"(^\s*(<\?xml[^>]*\?>\s*)?(<!--[\s\S]*?-->\s*)*<svg(\s[^>]*)>)");
  std::smatch match;
  if (!std::regex_search(text, match, root))
    Fail(path, "malformed: the first element is not <svg ...>");
  // Group 3 begins with the whitespace after "svg", which FindAttribute needs in front of the
  // first attribute.
  const std::string element = match[3].str();
  if (text.find("</svg>") == std::string::npos) Fail(path, "malformed: no closing </svg>");

  SvgPicture picture;
  picture.path = path;
  picture.name = path.stem().string();
  std::string value;
  if (!FindAttribute(element, "width", value)) Fail(path, "root svg has no width");
  picture.width = ParseLength(path, "width", value);
  if (!FindAttribute(element, "height", value)) Fail(path, "root svg has no height");
  picture.height = ParseLength(path, "height", value);

  // Without data-pivot the picture keeps its default pivot, the centre.
  if (FindAttribute(element, "data-pivot", value)) {
    std::istringstream pivot(value);
    std::string rest;
    // The extra read must find nothing: "0.5 1" is accepted, "0.5 1 2" is not.
    if (!(pivot >> picture.pivotX >> picture.pivotY) || (pivot >> rest))
      Fail(path, "data-pivot=\"" + value + "\" must be two numbers \"x y\"");
    if (picture.pivotX < 0 || picture.pivotX > 1 || picture.pivotY < 0 || picture.pivotY > 1)
      Fail(path, "data-pivot=\"" + value + "\" must lie within 0..1");
  }
  return picture;
}

void CheckUniqueNames(const std::vector<SvgPicture>& pictures) {
  std::map<std::string, const SvgPicture*> seen;
  for (const SvgPicture& picture : pictures) {
    // emplace keeps the first holder of a name, so the error is reported against the later file
    // and mentions the earlier one. The stored pointers lead into pictures.
    const auto [it, inserted] = seen.emplace(picture.name, &picture);
    if (!inserted)
      Fail(picture.path,
           "picture name \"" + picture.name + "\" is also used by " + it->second->path.string());
  }
}

}  // namespace korvane::art
