// korvane-sim: runs a scenario script (a file, or standard input) against the game with no
// window and prints the answers to its queries as JSON lines. The language: docs/scenarios.md.
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <CLI/CLI.hpp>

#include "app/sim/script_runner.h"
#include "backends/headless/headless_host.h"
#include "platform/settings_store.h"
#include "scenes/game_scenes.h"

namespace {

struct ScreenSize {
  int width, height;
};

// "1280x720": two whole numbers of pixels, 1 or more.
std::optional<ScreenSize> ParseSize(std::string_view text) {
  const size_t x = text.find('x');
  if (x == std::string_view::npos) return std::nullopt;
  ScreenSize s{};
  const auto whole = [](std::string_view part, int& out) {
    auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), out);
    return ec == std::errc() && end == part.data() + part.size() && out > 0;
  };
  if (!whole(text.substr(0, x), s.width) || !whole(text.substr(x + 1), s.height)) return std::nullopt;
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app("Runs a Korvane scenario script without a window and prints JSON lines.", "korvane-sim");
  std::string settings, size = "1280x720", content = korvane::DefaultContentDir(), script;
  std::uint64_t seed = 1;
  app.add_option("--settings", settings,
                 "settings file (else $KORVANE_SETTINGS, else the per-user data folder)");
  app.add_option("--seed", seed, "seed of the random source")
      ->capture_default_str()
      ->check([](const std::string& v) {
        // Digits only: the unsigned conversion would wrap a negative seed round.
        const bool digits = !v.empty() && std::all_of(v.begin(), v.end(), [](char c) { return c >= '0' && c <= '9'; });
        return digits ? std::string() : "expected a whole number of 0 or more, not " + v;
      });
  app.add_option("--size", size, "screen size in pixels, WxH")
      ->capture_default_str()
      ->check([](const std::string& v) {
        return ParseSize(v) ? std::string() : "expected WIDTHxHEIGHT in pixels, such as 1280x720, not " + v;
      });
  app.add_option("--content", content, "content folder")->capture_default_str()->check(CLI::ExistingDirectory);
  app.add_option("script", script, "scenario file (standard input when absent)")->check(CLI::ExistingFile);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    if (e.get_exit_code() == 0) return app.exit(e);  // --help
    std::cerr << "korvane-sim: " << e.what() << "\n(korvane-sim --help lists the options)\n";
    return 2;
  }

  try {
    const ScreenSize screen = *ParseSize(size);
    korvane::HeadlessDef def;
    def.screenWidth = screen.width;
    def.screenHeight = screen.height;
    def.seed = seed;
    def.store = std::make_unique<korvane::FileSettingsStore>(korvane::ResolveSettingsPath(settings));
    korvane::HeadlessHost host(std::move(def));
    korvane::RegisterGameClasses();
    korvane::RegisterGameScenes(host.engine(), {content});

    korvane::ScriptRunner runner(host, std::cout);
    if (script.empty()) return runner.Run(std::cin, std::cerr);
    std::ifstream file(script);
    if (!file) {
      std::cerr << "korvane-sim: cannot read " << script << "\n";
      return 2;
    }
    return runner.Run(file, std::cerr);
  } catch (const std::exception& e) {
    // The game refuses to start on content it cannot read.
    std::cerr << "korvane-sim: " << e.what() << "\n";
    return 2;
  }
}
