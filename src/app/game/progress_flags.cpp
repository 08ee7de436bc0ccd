/*
 * Registers the two progress flags and carries them out on the settings store. Parsing fills
 * ProgressFlags; RunProgressFlags then resolves the store's path, reads the limits from the
 * content, opens the store, and prints it or imports into it. A step that fails ends the run with
 * a message on stderr, and an import is reported as done only once Commit has left no save
 * problem.
 */
#include "app/game/progress_flags.h"

#include <iostream>

#include "app/common/content_dirs.h"
#include "menu/erased_progress.h"
#include "platform/assets.h"
#include "platform/log.h"
#include "platform/saved_text.h"
#include "platform/settings_store.h"
#include "scenes/progress_limits.h"

namespace korvane {

// CLI11 writes into `flags` when the app parses, so `flags` must outlive the parse. Giving both
// flags is a parse error.
void AddProgressFlags(CLI::App& app, ProgressFlags& flags) {
  CLI::Option* exportFlag = app.add_flag("--export-progress", flags.exportProgress,
                                         "print the saved progress as a progress code and exit");
  app.add_option("--import-progress", flags.importCode,
                 "replace the saved progress with a progress code's and exit (the progress it "
                 "replaces can be brought back from the credits)")
      ->excludes(exportFlag);
}

std::optional<int> RunProgressFlags(const ProgressFlags& flags, const std::string& settingsFlag,
                                    const std::string& contentFlag) {
  // An empty import code counts as the flag not being given.
  if (!flags.exportProgress && flags.importCode.empty()) return std::nullopt;
  Log::SetEcho(true);  // a damaged store or a failed save is told as the game tells it
  const std::string path = ResolveSettingsPath(settingsFlag);
  ProgressLimits limits;
  try {
    // Read before the store is opened, so content that fails to load ends the run with the store
    // untouched.
    limits = ContentProgressLimits(Assets({DefaultContentDir(), contentFlag}));
  } catch (const ContentError& e) {
    std::cerr << "korvane: " << e.what() << "\n";
    return 2;
  }
  // The optional lets the constructor run inside the try while the store lives on after it.
  std::optional<FileSettingsStore> opened;
  try {
    opened.emplace(path);
  } catch (const SettingsStoreRefused& e) {
    std::cerr << "korvane: " << e.what() << "\n";
    return 1;
  }
  FileSettingsStore& store = *opened;
  if (flags.exportProgress) {
    std::cout << EncodeProgress(store.Entries()) << "\n";
    return 0;
  }
  FileSavedText aside(ErasedProgressPath(path));
  std::string adjusted;
  if (const std::string fault =
          ImportProgressCode(store, aside, flags.importCode, limits, &adjusted);
      !fault.empty()) {
    std::cerr << "korvane: --import-progress: " << fault << "; " << path << " is unchanged\n";
    return 2;
  }
  // The outcome of the save is read from saveProblem, so success must not be printed before that
  // check.
  store.Commit();
  if (const std::string_view problem = store.saveProblem(); !problem.empty()) {
    std::cerr << "korvane: --import-progress: the imported progress could not be saved (" << problem
              << "); " << path << " is unchanged\n";
    return 1;
  }
  std::cout << "korvane: progress imported into " << path << " (" << store.Entries().size()
            << " keys)" << (adjusted.empty() ? "" : "; brought within the game: " + adjusted)
            << "\n";
  return 0;
}

}  // namespace korvane
