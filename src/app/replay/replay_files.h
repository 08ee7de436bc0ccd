#pragma once
// Replays on disk and korvane-sim's commands for them: `--record PATH` (a file for each battle
// played: PATH, then PATH-2, PATH-3 ... with the number before the extension) and
// `replay PATH` (plays one without a window and says whether it ended as recorded).
#include <CLI/CLI.hpp>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>

#include "app/common/app_options.h"
#include "app/replay/replay_playback.h"
#include "app/replay/replay_recorder.h"

namespace korvane {

// "battle.kvr", 3 -> "battle-3.kvr"; 1 -> the path itself.
std::string NumberedPath(const std::string& path, int n);

// Reads a replay file; throws ReplayError naming the problem (an unreadable file, one that is
// not a plain file or is larger than a replay may be, included).
Replay ReadReplayFile(const std::string& path);
// Writes it whole as the settings store saves itself (a temporary file of this process, flushed
// and renamed over it), so a crash or a full disk leaves the old one or the new one.
// False, with the reason in `error`, when it cannot be written.
bool WriteReplayFile(const std::string& path, const Replay& replay, std::string& error);

// A recorder that writes each battle to the next of PATH, PATH-2, ... and says so on `log`,
// with the reason when a battle outgrew its replay and was recorded only up to its caps.
std::unique_ptr<ReplayRecorder> RecordToFiles(Engine& engine, const std::string& path,
                                              std::uint64_t contentHash, std::uint64_t seed,
                                              std::ostream& log);

// The daily code of a daily battle just recorded to `replayFile` (its end notice showing), in
// the same name with the extension .kvd ("b-2.kvr" -> "b-2.kvd"); nothing for another battle.
// `program` begins the line said on `log`.
void WriteDailyCodeBeside(const std::string& replayFile, const Replay& replay, std::ostream& log,
                          std::string_view program);

// The file's bytes, refusing a file that is not a plain one or is larger than a replay may be.
std::string ReadReplayBytes(const std::string& path);

// `korvane-sim replay PATH`: prints {"replay", "frames", "won", "endHash", "recordedHash",
// "same"} (and "firstDifferentFrame" when it diverged and the recording has hashes). Exit 0
// when the end is the recorded one, 1 when it diverged, 2 for a replay it refuses.
CLI::App* AddReplayCommand(CLI::App& app, std::string& path);
int RunReplay(const std::string& path, const CommonOptions& options, std::ostream& out,
              std::ostream& errors);

}  // namespace korvane
