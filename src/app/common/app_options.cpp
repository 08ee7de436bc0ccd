/*
 * Turns a program's command line into options, a language choice and loaded game assets.
 * AddCommonOptions binds each option to the caller's CommonOptions and attaches the checks, which
 * run when ParseCommandLine parses, so it comes first and the struct must outlive the parse.
 * ChooseLanguages reads the parsed language and so comes after. LoadGameAssets takes no options
 * and reports failure by throwing ContentError, not by an exit code.
 */
#include "app/common/app_options.h"

#include <algorithm>
#include <charconv>
#include <iostream>

#include "platform/content_reader.h"
#include "platform/languages.h"
#include "platform/words.h"

namespace korvane {

// Cuts at the first x and needs a whole number from 1 to kMostScreenSide on each side. In
// 1280x720x2 the second part is 720x2, whose number ends before its text does, so the result is
// nullopt; an empty side, as in x720, fails in from_chars.
std::optional<ScreenSize> ParseSize(std::string_view text) {
  const size_t x = text.find('x');
  if (x == std::string_view::npos) return std::nullopt;
  ScreenSize s{};
  const auto whole = [](std::string_view part, int& out) {
    auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), out);
    return ec == std::errc() && end == part.data() + part.size() && out > 0 &&
           out <= kMostScreenSide;
  };
  if (!whole(text.substr(0, x), s.width) || !whole(text.substr(x + 1), s.height))
    return std::nullopt;
  return s;
}

void AddCommonOptions(CLI::App& app, CommonOptions& options) {
  app.set_version_flag("--version", app.get_name() + " " + KORVANE_VERSION);
  app.add_option("--settings", options.settings,
                 "settings file (else $KORVANE_SETTINGS, else the per-user data folder)");
  app.add_option("--seed", options.seed, "seed of the random source")
      ->capture_default_str()
      ->check([](const std::string& v) {
        // Digits only: the unsigned conversion would wrap a negative seed round, and a seed
        // past 64 bits would be taken as some other number.
        const bool digits = !v.empty() && std::all_of(v.begin(), v.end(),
                                                      [](char c) { return c >= '0' && c <= '9'; });
        std::uint64_t seed = 0;
        // After the digits test only overflow can fail here: 18446744073709551616, one past the
        // largest seed, is refused.
        const bool fits =
            digits && std::from_chars(v.data(), v.data() + v.size(), seed).ec == std::errc();
        return fits ? std::string()
                    : "expected a whole number from 0 to 18446744073709551615, not " + v;
      });
  app.add_option("--size", options.size, "screen size in pixels, WxH")
      ->capture_default_str()
      ->check([](const std::string& v) {
        return ParseSize(v) ? std::string()
                            : "expected WIDTHxHEIGHT in pixels, each side from 1 to " +
                                  std::to_string(kMostScreenSide) + ", such as 1280x720, not " + v;
      });
  app.add_option("--content", options.content,
                 "folder whose files replace the same-named content files")
      ->check(CLI::ExistingDirectory);
  std::string tags;
  for (const Language& language : kLanguages)
    tags += (tags.empty() ? "" : ", ") + std::string(language.tag);
  // The check holds its own copy of tags, as it runs during the parse, after this function has
  // returned.
  app.add_option("--language", options.language,
                 "play in this language (" + tags + "), whatever the settings and the system say")
      ->check([tags](const std::string& v) {
        return LanguageByTag(v) >= 0 ? std::string() : "expected one of " + tags + ", not " + v;
      });
}

void ChooseLanguages(Words& words, const CommonOptions& options, bool followLocale) {
  if (followLocale) words.systemLanguages = LocaleEnvironmentLanguages();
  words.forcedLanguage = LanguageByTag(options.language);
}

// Gives nullopt when the program should go on, else its exit code: 0 after --help or --version, 2
// for a command line that was refused.
std::optional<int> ParseCommandLine(CLI::App& app, int argc, char** argv) {
  try {
    app.parse(argc, argv);
    return std::nullopt;
  } catch (const CLI::ParseError& e) {
    if (e.get_exit_code() == 0) return app.exit(e);  // --help
    std::cerr << app.get_name() << ": " << e.what() << "\n(" << app.get_name()
              << " --help lists the options)\n";
    return 2;
  }
}

std::unique_ptr<Assets> LoadGameAssets(AssetsDef def, const std::filesystem::path& built) {
  auto assets = std::make_unique<Assets>(std::move(def));
  std::string error;
  // A failed atlas index skips the sound index, so error keeps the message of the first failure.
  if (!assets->LoadAtlasIndex((built / "art/atlas.json").string(), error) ||
      !assets->LoadSoundIndex((built / "sounds/sounds.json").string(), error))
    throw ContentError(error);
  return assets;
}

}  // namespace korvane
