// The settings file reader on any bytes. Whatever it reads from a damaged file must save as a
// whole file that reads back the same, and the store on disk must come up with exactly those
// entries and leave a whole file behind.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "platform/log.h"
#include "platform/settings_store.h"

namespace {

namespace fs = std::filesystem;
using korvane::SettingsEntries;

const fs::path& Folder() {
  static const fs::path folder = [] {
    fs::path f =
        fs::temp_directory_path() / ("korvane_settings_fuzz_" + std::to_string(::getpid()));
    fs::create_directories(f);
    std::atexit([] { fs::remove_all(Folder()); });
    return f;
  }();
  return folder;
}

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void Require(bool holds) {
  if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  SettingsEntries entries;
  korvane::ParseSettingsFile(text, entries);
  const std::string saved = korvane::SettingsFileText({entries.begin(), entries.end()});
  SettingsEntries again;
  Require(korvane::ParseSettingsFile(saved, again).empty() && again == entries);

  const fs::path file = Folder() / "settings.txt";
  fs::remove_all(Folder());
  fs::create_directories(Folder());
  std::ofstream(file, std::ios::binary)
      .write(text.data(), static_cast<std::streamsize>(text.size()));
  {
    korvane::FileSettingsStore store(file.string());
    const auto read = store.Entries();
    Require(SettingsEntries(read.begin(), read.end()) == entries);
  }
  // Damaged or not, what is on disk now is a whole file with those entries.
  SettingsEntries onDisk;
  Require(korvane::ParseSettingsFile(ReadAll(file), onDisk).empty() && onDisk == entries);
  korvane::Log::Clear();
  return 0;
}
