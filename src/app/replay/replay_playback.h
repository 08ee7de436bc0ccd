#pragma once
// Plays a replay into an engine: puts the battle's start back, builds the battle scene, and
// before each frame gives the game that frame's recorded inputs. It checks the state's hash
// once a second against the recorded ones and at the end against the recorded end.
//
// The host runs the frames: the headless runner back to back (RunToEnd), the window at its
// own pace (BeforeFrame before each of its frames until done()).
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "app/replay/replay_format.h"
#include "platform/assets.h"
#include "platform/engine.h"

namespace korvane {

struct ReplayResult {
  int frames = 0;  // of the battle, run
  bool won = false;
  int endlessWaves = -1;  // an endless battle's waves cleared; -1 in another
  bool ended = false;     // the end notice shows
  std::uint64_t endHash = 0, recordedHash = 0;
  int firstDifferentFrame = -1;  // the first once-a-second check that differed; -1 for none
  bool same() const { return endHash == recordedHash; }
};

// Refuses (ReplayError) a replay of other content than `contentHash`.
void CheckContent(const Replay& replay, std::uint64_t contentHash);

// The line `korvane-sim replay` prints, for a replay played to its end ("firstDifferentFrame": the
// first once-a-second check that differed, or the last frame when only the end did).
std::string ReplayResultLine(const std::string& path, const ReplayResult& result, bool hashed);

// Plays `replay` to its end in an engine of its own (none may be running) on `assets`, with
// the game's scenes built from `content`, and sets every class-wide value back as it was.
// The once-a-second hashes are checked only when the end differs, in a second play.
// Throws ReplayError as ReplayPlayback does.
ReplayResult PlayReplay(const Replay& replay, std::unique_ptr<Assets> assets,
                        const AssetsDef& content);

class ReplayPlayback : public EngineObserver {
 public:
  // Builds the battle in `engine`, which has the game's scenes registered and its store to
  // spare (the store is replaced by the recorded one). Throws ReplayError as RestoreStart does.
  // `everySecond`: check the recorded once-a-second hashes as well as the end.
  ReplayPlayback(Engine& engine, Replay replay, bool everySecond = true);
  ~ReplayPlayback() override;
  ReplayPlayback(const ReplayPlayback&) = delete;
  ReplayPlayback& operator=(const ReplayPlayback&) = delete;

  bool done() const { return frame_ >= replay_.frames; }
  void BeforeFrame();     // gives the game the inputs of the frame about to run
  void RunToEnd();        // runs every remaining frame
  ReplayResult Result();  // once done(): makes the calls recorded after the last frame first

  void FrameRun() override;

 private:
  void Apply(const ReplayEvent& e);
  void ReadEnd();  // the end hash and how the battle stands

  Engine& engine_;
  Replay replay_;
  size_t next_ = 0;  // the next event to give
  int frame_ = 0;    // frames run
  ReplayResult result_;
  std::optional<std::uint64_t> endHash_;
  bool everySecond_;
};

}  // namespace korvane
