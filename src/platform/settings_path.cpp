#include <cstdlib>
#include <filesystem>

#include "platform/settings_store.h"

namespace korvane {
namespace {
// An unset variable and an empty one mean the same: not given.
std::string_view Environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}
}  // namespace

std::string ResolveSettingsPath(std::string_view flagValue) {
  if (!flagValue.empty()) return std::string(flagValue);
  if (const std::string_view path = Environment("KORVANE_SETTINGS"); !path.empty()) {
    return std::string(path);
  }
  // The XDG rules say a relative data folder is invalid and must be ignored.
  if (const std::string_view data = Environment("XDG_DATA_HOME"); !data.empty() && data[0] == '/') {
    return (std::filesystem::path(data) / "korvane" / "settings.txt").string();
  }
  if (const std::string_view home = Environment("HOME"); !home.empty()) {
    return (std::filesystem::path(home) / ".local/share/korvane/settings.txt").string();
  }
  return "settings.txt";
}

}  // namespace korvane
