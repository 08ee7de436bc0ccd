#pragma once
// What the game and the headless runner have in common on their command lines and at start:
// the options both take, checked the same way, and the game's assets with the built atlas and
// sounds.
#include <CLI/CLI.hpp>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/common/content_dirs.h"
#include "platform/assets.h"

namespace korvane {

class Words;

struct ScreenSize {
  int width, height;
};

// The largest side of a screen: a picture of the whole screen must count its bytes in an int.
inline constexpr int kMostScreenSide = 16384;

// "1280x720": two whole numbers of pixels, 1 to kMostScreenSide.
std::optional<ScreenSize> ParseSize(std::string_view text);

struct CommonOptions {
  std::string settings;  // the settings file; ResolveSettingsPath picks one when empty
  std::uint64_t seed = 1;
  std::string size = "1280x720";
  std::string content;   // files here replace the same-named content files; may be empty
  std::string language;  // a language tag over every other choice; empty for the player's
  ScreenSize screen() const { return *ParseSize(size); }  // after a successful parse
};

// Adds --settings, --seed, --size, --content and --language, with their checks, to `app`.
void AddCommonOptions(CLI::App& app, CommonOptions& options);

// Tells `words` the --language, if given, and, for the game in a window, what the desktop's
// locale prefers; the headless runner leaves the locale out, so a scenario reads the same on
// every machine.
void ChooseLanguages(Words& words, const CommonOptions& options, bool followLocale);

// Parses the command line; the exit code when the program is to stop there: 0 after --help,
// 2 after a bad flag, told on standard error with the hint to --help.
std::optional<int> ParseCommandLine(CLI::App& app, int argc, char** argv);

// Assets over `def` with the built atlas index (art/atlas.json) and sound index
// (sounds/sounds.json) of `built` loaded. Throws ContentError with the index's message.
std::unique_ptr<Assets> LoadGameAssets(AssetsDef def,
                                       const std::filesystem::path& built = BuiltContentDir());

}  // namespace korvane
