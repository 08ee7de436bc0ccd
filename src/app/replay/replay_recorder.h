#pragma once
// Records every battle the engine plays: it listens to the engine (EngineObserver), starts a
// replay as the battle scene is about to be built, adds each frame's inputs, and hands the
// replay to its sink when the battle is left or the program stops (Finish).
//
// Pointer moves while the pointer is up are left out: the game reads the pointer's position
// only while it is held, and the event system ignores such moves, so they change nothing and
// a mouse that wanders would otherwise fill the file.
//
// A battle that outgrows a replay (ReplayLimits) is recorded up to the frame after which one
// more frame might not fit, and handed on then with the reason, so that every recording reads
// back; the battle goes on unrecorded. A single frame with more inputs than the room kept for
// one (thousands) would pass the caps at once: that battle's recording is dropped, on the log.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/replay/replay_format.h"
#include "platform/engine.h"

namespace korvane {

class ReplayRecorder : public EngineObserver {
 public:
  // The room kept for one more frame: far more inputs than a frame brings.
  static constexpr size_t kFrameEvents = 4096;

  // The replay, and "" for a whole battle or why it ends before the battle does.
  using Sink = std::function<void(const Replay&, const std::string& cut)>;

  // Listens to `engine` from now until destroyed.
  ReplayRecorder(Engine& engine, std::uint64_t contentHash, std::uint64_t seed, Sink sink,
                 ReplayLimits limits = kReplayLimits);
  ~ReplayRecorder() override;
  ReplayRecorder(const ReplayRecorder&) = delete;
  ReplayRecorder& operator=(const ReplayRecorder&) = delete;

  // A behaviour's method called by name between frames (a host's button or key), as an input.
  void NoteCall(std::string_view className, std::string_view method, int arg);
  // Ends the battle being recorded, if any, and hands it on.
  void Finish();
  // Between frames: the battle being recorded as it stands, its end hash taken now, as a replay
  // that ends here; none when no battle is being recorded.
  std::optional<Replay> SoFar() const;

  void FrameRun() override;
  void SceneLeaving(int index) override;
  void SceneBuilding(int index) override;

 private:
  // Room kept for a battle of half an hour (its once-a-second hashes) and the inputs of a busy
  // player in it; a longer one grows its lists as it goes.
  static constexpr size_t kHashRoom = size_t{30} * 60, kEventRoom = 4096;
  void Complete(const std::string& cut = {});
  void Add(ReplayEvent e);
  std::string Cut() const;  // why the recording must end after this frame, or ""

  Engine& engine_;
  std::uint64_t contentHash_, seed_;
  Sink sink_;
  ReplayLimits limits_;
  size_t bytes_ = 0;  // the most the replay so far can take, encoded
  std::optional<Replay> replay_;
  std::vector<ReplayEvent> calls_;  // since the last frame
  bool held_ = false;
};

}  // namespace korvane
