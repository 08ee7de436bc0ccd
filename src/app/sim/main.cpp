// korvane-sim: runs a scenario script (a file, or standard input) against the game with no
// window and prints the answers to its queries as JSON lines. The language: docs/scenarios.md.
#include <CLI/CLI.hpp>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>

#include "app/common/app_options.h"
#include "app/common/content_dirs.h"
#include "app/replay/replay_files.h"
#include "app/replay/replay_state.h"
#include "app/sim/campaign.h"
#include "app/sim/challenges.h"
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
  CLI::App* challenges = korvane::AddChallengesCommand(app, campaignOptions);
  std::string record, replayPath;
  app.add_option("--record", record,
                 "write a replay of each battle played to PATH, then PATH-2, PATH-3 ... (the "
                 "number goes before the extension)");
  CLI::App* replay = korvane::AddReplayCommand(app, replayPath);
  if (const auto stop = korvane::ParseCommandLine(app, argc, argv)) return *stop;

  try {
    if (replay->parsed()) return korvane::RunReplay(replayPath, options, std::cout, std::cerr);
    const korvane::ScreenSize screen = options.screen();
    korvane::EngineDef def;
    def.screenWidth = screen.width;
    def.screenHeight = screen.height;
    def.seed = options.seed;
    // A campaign starts from a fresh store unless it is given a settings file.
    if ((!campaign->parsed() && !challenges->parsed()) || !options.settings.empty()) {
      const std::string path = korvane::ResolveSettingsPath(options.settings);
      def.store = std::make_unique<korvane::FileSettingsStore>(path);
      def.erasedProgress =
          std::make_unique<korvane::FileSavedText>(korvane::ErasedProgressPath(path));
    }
    // The built atlas gives pictures their sizes, so positions and hit-tests match the game's.
    def.assets = korvane::LoadGameAssets({korvane::DefaultContentDir(), options.content});
    korvane::HeadlessHost host(std::move(def));
    korvane::ChooseLanguages(host.engine().words(), options, false);
    korvane::RegisterGameScenes(host.engine(), {korvane::DefaultContentDir(), options.content});

    std::unique_ptr<korvane::ReplayRecorder> recorder;
    if (!record.empty())
      recorder = korvane::RecordToFiles(
          host.engine(), record,
          korvane::ContentHash({korvane::DefaultContentDir(), options.content}), options.seed,
          std::cerr);
    int code = 0;
    if (campaign->parsed()) {
      code = korvane::RunCampaign(host, std::move(campaignOptions), std::cout, std::cerr);
    } else if (challenges->parsed()) {
      code = korvane::RunChallenges(host, campaignOptions, options.seed, std::cout, std::cerr);
    } else {
      korvane::ScriptRunner runner(host, std::cout);
      if (recorder)
        runner.OnCall([&](const std::string& cls, const std::string& method, int arg) {
          recorder->NoteCall(cls, method, arg);
        });
      std::ifstream file;
      if (!script.empty()) file.open(script);
      if (!script.empty() && !file) {
        std::cerr << "korvane-sim: cannot read " << script << "\n";
        return 2;
      }
      code = runner.Run(script.empty() ? std::cin : file, std::cerr);
    }
    if (recorder) recorder->Finish();
    return code;
  } catch (const std::exception& e) {
    // The game refuses to start on content it cannot read.
    std::cerr << "korvane-sim: " << e.what() << "\n";
    return 2;
  }
} catch (const std::exception& e) {
  std::cerr << "korvane-sim: " << e.what() << "\n";
  return 1;
}
