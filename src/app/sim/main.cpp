// korvane-sim: runs a scenario script (a file, or standard input) against the game with no
// window and prints the answers to its queries as JSON lines. The language: docs/scenarios.md.
#include <CLI/CLI.hpp>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>

#include "app/common/app_options.h"
#include "app/common/content_dirs.h"
#include "app/sim/campaign.h"
#include "app/sim/script_runner.h"
#include "backends/headless/headless_host.h"
#include "platform/saved_text.h"
#include "platform/settings_store.h"
#include "scenes/game_scenes.h"

// The run reports bad content and scripts itself; what reaches the end is a fault of the program.
int main(int argc, char** argv) try {
  CLI::App app("Runs a Korvane scenario script without a window and prints JSON lines.",
               "korvane-sim");
  korvane::CommonOptions options;
  korvane::AddCommonOptions(app, options);
  std::string script;
  app.add_option("script", script, "scenario file (standard input when absent)")
      ->check(CLI::ExistingFile);
  korvane::CampaignOptions campaignOptions;
  CLI::App* campaign = korvane::AddCampaignCommand(app, campaignOptions);
  if (const auto stop = korvane::ParseCommandLine(app, argc, argv)) return *stop;

  try {
    const korvane::ScreenSize screen = options.screen();
    korvane::HeadlessDef def;
    def.screenWidth = screen.width;
    def.screenHeight = screen.height;
    def.seed = options.seed;
    // A campaign starts from a fresh store unless it is given a settings file.
    if (!campaign->parsed() || !options.settings.empty()) {
      const std::string path = korvane::ResolveSettingsPath(options.settings);
      def.store = std::make_unique<korvane::FileSettingsStore>(path);
      def.erasedProgress =
          std::make_unique<korvane::FileSavedText>(korvane::ErasedProgressPath(path));
    }
    // The built atlas gives pictures their sizes, so positions and hit-tests match the game's.
    def.assets = korvane::LoadGameAssets({korvane::DefaultContentDir(), options.content});
    korvane::HeadlessHost host(std::move(def));
    korvane::RegisterGameScenes(host.engine(), {korvane::DefaultContentDir(), options.content});

    if (campaign->parsed())
      return korvane::RunCampaign(host, std::move(campaignOptions), std::cout, std::cerr);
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
} catch (const std::exception& e) {
  std::cerr << "korvane-sim: " << e.what() << "\n";
  return 1;
}
