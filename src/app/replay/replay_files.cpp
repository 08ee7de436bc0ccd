/*
 * Moves replays and daily codes between memory and disk, and runs the command that plays them
 * back. While recording, the callback made by RecordToFiles numbers each finished replay, writes
 * it, and puts a daily code beside it when there is one. In the other direction RunReplay looks at
 * the start of a file to tell a code from a replay, plays it and turns the result into an exit
 * code. Read errors travel as ReplayError, while write errors come back as text and are logged.
 */
#include "app/replay/replay_files.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <ostream>

#include "app/common/content_dirs.h"
#include "app/replay/daily_code.h"
#include "app/replay/replay_playback.h"
#include "app/replay/replay_state.h"
#include "backends/headless/headless_host.h"
#include "battle/endless_run.h"
#include "platform/settings_store.h"

namespace korvane {

namespace fs = std::filesystem;

// The number goes before the last extension: "runs/a.kvr" with 3 gives "runs/a-3.kvr". A name
// without an extension gets it at the end, and 1 or less leaves the path alone.
std::string NumberedPath(const std::string& path, int n) {
  if (n <= 1) return path;
  const fs::path p(path);
  const std::string suffix = "-" + std::to_string(n);
  if (!p.has_stem() || !p.has_extension()) return path + suffix;
  return (p.parent_path() / (p.stem().string() + suffix + p.extension().string())).string();
}

// At most one byte past a replay's cap: a larger file is refused unread.
std::string ReadReplayBytes(const std::string& path) {
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) throw ReplayError("cannot read " + path + " (not a file)");
  std::ifstream in(path, std::ios::binary);
  if (!in) throw ReplayError("cannot read " + path);
  const std::uintmax_t size = fs::file_size(path, ec);
  // The extra byte lets a file over the cap show itself as too long without being read whole. For
  // a smaller file the read stops at the end, which is not a bad() stream, and gcount trims the
  // buffer to what came.
  std::string bytes(
      static_cast<size_t>(std::min<std::uintmax_t>(ec ? 0 : size, kReplayLimits.bytes)) + 1, '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (in.bad()) throw ReplayError("cannot read " + path);
  bytes.resize(static_cast<size_t>(in.gcount()));
  return bytes;
}

void WriteDailyCodeBeside(const std::string& replayFile, const Replay& replay, std::ostream& log,
                          std::string_view program) {
  // Reads the live battle, so it must be called while the ended run still exists.
  if (!EndlessRun::instance || !EndlessRun::instance->ended) return;
  std::string error;
  const std::string code = MakeDailyCode(replay, EndlessRun::instance->cleared, error);
  if (code.empty()) return;  // an endless run, not the day's battle
  // The replay's extension is replaced, so "a-2.kvr" has its code in "a-2.kvd" and numbered
  // recordings keep theirs apart.
  const std::string file = fs::path(replayFile).replace_extension(".kvd").string();
  error = ReplaceFileAtomically(file, code + "\n");
  if (!error.empty()) {
    log << program << ": cannot write " << file << ": " << error << "\n";
    return;
  }
  log << program << ": daily code of " << code.size() << " characters written to " << file << "\n";
}

Replay ReadReplayFile(const std::string& path) {
  // Outside the try because these errors already name the path; only decoding errors need it
  // added.
  const std::string bytes = ReadReplayBytes(path);
  try {
    return DecodeReplay(bytes);
  } catch (const ReplayError& e) {
    throw ReplayError(path + ": " + e.what());
  }
}

bool WriteReplayFile(const std::string& path, const Replay& replay, std::string& error) {
  // `error` is overwritten either way, so it is empty after a success.
  error = ReplaceFileAtomically(path, EncodeReplay(replay));
  if (!error.empty()) error = "cannot write " + path + ": " + error;
  return error.empty();
}

std::unique_ptr<ReplayRecorder> RecordToFiles(Engine& engine, const std::string& path,
                                              std::uint64_t contentHash, std::uint64_t seed,
                                              std::ostream& log) {
  // Shared so that the callback, whose captures are const, can still advance the count, and copies
  // of it go on from the same number. The callback holds `log` by reference, so the stream must
  // outlive the recorder.
  auto count = std::make_shared<int>(0);
  return std::make_unique<ReplayRecorder>(
      engine, contentHash, seed, [path, count, &log](const Replay& replay, const std::string& cut) {
        // The number is used up even if the write fails; the first replay takes the path as given
        // and the second gets "-2".
        const std::string file = NumberedPath(path, ++*count);
        std::string error;
        if (!WriteReplayFile(file, replay, error)) {
          log << "korvane-sim: " << error << "\n";
          return;
        }
        log << "korvane-sim: replay of " << replay.frames << " frames written to " << file;
        if (!cut.empty()) log << " (" << cut << ")";
        log << "\n";
        WriteDailyCodeBeside(file, replay, log, "korvane-sim");
      });
}

// `path` is filled when the app parses, so it must live until then.
CLI::App* AddReplayCommand(CLI::App& app, std::string& path) {
  CLI::App* replay = app.add_subcommand(
      "replay", "play a recorded battle without a window and say whether it ended as recorded");
  replay
      ->add_option("path", path,
                   "the replay file (korvane-sim --record, last-battle.kvr), or a file holding a "
                   "daily battle's code")
      ->required();
  return replay;
}

int RunReplay(const std::string& path, const CommonOptions& options, std::ostream& out,
              std::ostream& errors) {
  try {
    const AssetsDef content{DefaultContentDir(), options.content};
    if (const std::string text = ReadReplayBytes(path); text.starts_with(kDailyCodePrefix)) {
      const DailyVerdict verdict = CheckDailyCode(text, LoadGameAssets(content), content);
      out << DailyVerdictLine(path, verdict) << std::endl;
      return verdict.exitCode;
    }
    const Replay replay = ReadReplayFile(path);
    // Content that does not match is refused before the assets are loaded and the battle is
    // played.
    CheckContent(replay, ContentHash(content));
    const ReplayResult result = PlayReplay(replay, LoadGameAssets(content), content);
    out << ReplayResultLine(path, result, !replay.hashes.empty()) << std::endl;
    // A battle that plays but ends differently gives 1; a replay that is refused gives 2 through
    // the catch below.
    return result.same() ? 0 : 1;
  } catch (const ReplayError& e) {
    errors << "korvane-sim: replay refused: " << e.what() << "\n";
    return 2;
  }
}

}  // namespace korvane
