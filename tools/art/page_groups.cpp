/*
 * Reads a JSON file that sorts pictures into groups for atlas pages and lists the layers to be
 * drawn into others. ReadPageGroups matches file patterns against picture paths and gives every
 * picture to exactly one group, while ReadFlattened looks pictures up by exact name. Both check
 * the outer shape through ReadObject and return indices into the caller's picture list, so the
 * results hold only while that list keeps its order.
 */
#include "page_groups.h"

#include <fnmatch.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>

namespace korvane::art {
namespace fs = std::filesystem;

namespace {

bool Names(const std::string& pattern, const SvgPicture& picture) {
  std::string path = "/";
  path += picture.path.generic_string();
  std::string glob = "*/";
  glob += pattern;
  glob += ".svg";
  return fnmatch(glob.c_str(), path.c_str(), 0) == 0;
}

nlohmann::json ReadObject(const fs::path& file) {
  std::ifstream in(file);
  if (!in) throw std::runtime_error(file.string() + ": cannot be read");
  nlohmann::json root = nlohmann::json::parse(in, nullptr, false);
  // Text that is not JSON parses to a discarded value, which is no object, so it ends in this
  // error as well.
  if (!root.is_object() || !root.contains("groups") || !root["groups"].is_array())
    throw std::runtime_error(file.string() + ": expected {\"groups\": [...]}");
  return root;
}

// One over a whole number from 1 down.
bool WholeFraction(double scale) {
  // The range check also keeps zero from the division. The tolerance absorbs rounding: 1.0 / 3
  // passes, while 0.4 gives 2.5 and fails.
  if (scale <= 0 || scale > 1) return false;
  return std::fabs(1 / scale - std::round(1 / scale)) < 1e-9;
}

}  // namespace

std::vector<PageGroup> ReadPageGroups(const fs::path& file,
                                      const std::vector<SvgPicture>& pictures) {
  const auto fail = [&](const std::string& what) {
    return std::runtime_error(file.string() + ": " + what);
  };
  const nlohmann::json root = ReadObject(file);

  // Group 0 is kept for the pictures no pattern names, so the file's entries start at index 1 and
  // messages subtract one.
  std::vector<PageGroup> groups(1);
  std::vector<std::optional<std::size_t>> owner(pictures.size());
  for (const nlohmann::json& entry : root["groups"]) {
    const std::size_t index = groups.size();
    const std::string where = "groups[" + std::to_string(index - 1) + "]";
    // A missing "pictures" reads as null and is refused; the other keys fall back to a value of
    // the right type and are optional.
    if (!entry.is_object() || !entry.value("pictures", nlohmann::json()).is_array() ||
        !entry.value("scene", nlohmann::json("")).is_string() ||
        !entry.value("whenDrawn", nlohmann::json(false)).is_boolean() ||
        !entry.value("trim", nlohmann::json(false)).is_boolean() ||
        !entry.value("rgb565", nlohmann::json(false)).is_boolean() ||
        !entry.value("scale", nlohmann::json(1)).is_number())
      throw fail(where +
                 ": expected {\"scene\": text, \"whenDrawn\": true or false, \"scale\": number, "
                 "\"trim\": true or false, \"rgb565\": true or false, \"pictures\": [patterns]}");
    PageGroup group{entry.value("scene", ""),     entry.value("whenDrawn", false),
                    entry.value("scale", 1.0),    entry.value("trim", false),
                    entry.value("rgb565", false), {}};
    // A missing scale reads as 1 and passes, so entry["scale"] exists whenever the message is
    // built.
    if (!WholeFraction(group.scale))
      throw fail(where + ": a scale of one over a whole number (1, 0.5, 0.25...), not " +
                 entry["scale"].dump());
    for (const nlohmann::json& pattern : entry["pictures"]) {
      if (!pattern.is_string()) throw fail(where + ": a picture pattern must be text");
      bool named = false;
      for (std::size_t i = 0; i < pictures.size(); ++i) {
        if (!Names(pattern.get<std::string>(), pictures[i])) continue;
        named = true;
        if (!owner[i]) owner[i] = index;
      }
      if (!named) throw fail(where + ": \"" + pattern.get<std::string>() + "\" names no picture");
    }
    groups.push_back(std::move(group));
  }
  for (std::size_t i = 0; i < pictures.size(); ++i)
    groups[owner[i].value_or(0)].pictures.push_back(i);
  // Empty groups go only now, because `owner` holds indices that an earlier removal would shift.
  // Group 0 goes too when every picture was named.
  std::erase_if(groups, [](const PageGroup& group) { return group.pictures.empty(); });
  return groups;
}

std::vector<Flattened> ReadFlattened(const fs::path& file,
                                     const std::vector<SvgPicture>& pictures) {
  const nlohmann::json root = ReadObject(file);
  std::vector<Flattened> flattened;
  // A file without "flatten" gives an empty list, though ReadObject still requires "groups".
  const nlohmann::json pairs = root.value("flatten", nlohmann::json::array());
  if (!pairs.is_array()) throw std::runtime_error(file.string() + ": flatten: expected a list");
  for (std::size_t k = 0; k < pairs.size(); ++k) {
    const std::string where = file.string() + ": flatten[" + std::to_string(k) + "]: ";
    const nlohmann::json& pair = pairs[k];
    if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || !pair[1].is_string() ||
        pair[0] == pair[1])
      throw std::runtime_error(where + "expected [over, under], two picture names");
    std::size_t index[2];
    for (int side = 0; side < 2; ++side) {
      const auto it = std::find_if(pictures.begin(), pictures.end(), [&](const SvgPicture& p) {
        return p.name == pair[side].get<std::string>();
      });
      if (it == pictures.end())
        throw std::runtime_error(where + "\"" + pair[side].get<std::string>() + "\" is no picture");
      index[side] = static_cast<std::size_t>(it - pictures.begin());
    }
    flattened.push_back({index[0], index[1]});
  }
  return flattened;
}

}  // namespace korvane::art
