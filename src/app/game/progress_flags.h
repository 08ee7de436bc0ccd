#pragma once
// The game's progress flags: --export-progress prints the store as a progress code,
// --import-progress CODE replaces the store with a code's progress; both exit without a window.
#include <CLI/CLI.hpp>
#include <optional>
#include <string>

namespace korvane {

struct ProgressFlags {
  bool exportProgress = false;
  std::string importCode;
};

void AddProgressFlags(CLI::App& app, ProgressFlags& flags);

// Carries out the flag given, on the store the --settings value leads to, an import read through
// the limits of the content (--content); the exit code (0; 1 when a running game has the store
// or the import could not be saved; 2 for a refused code, which changes nothing), or nullopt
// when neither was given.
std::optional<int> RunProgressFlags(const ProgressFlags& flags, const std::string& settingsFlag,
                                    const std::string& contentFlag);

}  // namespace korvane
