#include "page_groups.h"

#include <fnmatch.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>

namespace korvane::art {
namespace fs = std::filesystem;

namespace {

bool Names(const std::string& pattern, const SvgPicture& picture) {
  const std::string path = "/" + picture.path.generic_string();
  return fnmatch(("*/" + pattern + ".svg").c_str(), path.c_str(), 0) == 0;
}

}  // namespace

std::vector<PageGroup> ReadPageGroups(const fs::path& file,
                                      const std::vector<SvgPicture>& pictures) {
  const auto fail = [&](const std::string& what) {
    return std::runtime_error(file.string() + ": " + what);
  };
  std::ifstream in(file);
  if (!in) throw fail("cannot be read");
  const nlohmann::json root = nlohmann::json::parse(in, nullptr, false);
  if (!root.is_object() || !root.contains("groups") || !root["groups"].is_array())
    throw fail("expected {\"groups\": [...]}");

  std::vector<PageGroup> groups(1);
  std::vector<std::optional<std::size_t>> owner(pictures.size());
  for (const nlohmann::json& entry : root["groups"]) {
    const std::size_t index = groups.size();
    const std::string where = "groups[" + std::to_string(index - 1) + "]";
    if (!entry.is_object() || !entry.value("pictures", nlohmann::json()).is_array() ||
        !entry.value("scene", nlohmann::json("")).is_string() ||
        !entry.value("whenDrawn", nlohmann::json(false)).is_boolean())
      throw fail(
          where +
          ": expected {\"scene\": text, \"whenDrawn\": true or false, \"pictures\": [patterns]}");
    PageGroup group{entry.value("scene", ""), entry.value("whenDrawn", false), {}};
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
  std::erase_if(groups, [](const PageGroup& group) { return group.pictures.empty(); });
  return groups;
}

}  // namespace korvane::art
