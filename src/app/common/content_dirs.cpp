/*
 * Both lookups ask InstalledDataDir again on each call and fall back to a path fixed at compile
 * time when it comes back empty.
 */
#include "app/common/content_dirs.h"

namespace korvane {

namespace {
// share/korvane/ beside the running program's bin/, when it holds the content; else empty.
std::filesystem::path InstalledDataDir() {
  std::error_code ec;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  // The first parent drops the program's name, the second its folder, so /usr/bin/game leads to
  // /usr/share/korvane.
  std::filesystem::path data = program.parent_path().parent_path() / "share/korvane";
  if (!std::filesystem::is_directory(data / "content", ec)) return {};
  return data;
}
}  // namespace

std::string DefaultContentDir() {
  const std::filesystem::path installed = InstalledDataDir();
  return installed.empty() ? KORVANE_CONTENT_DIR : (installed / "content").string();
}

std::filesystem::path BuiltContentDir() {
  const std::filesystem::path installed = InstalledDataDir();
  return installed.empty() ? std::filesystem::path(KORVANE_BUILT_CONTENT_DIR) : installed;
}

}  // namespace korvane
