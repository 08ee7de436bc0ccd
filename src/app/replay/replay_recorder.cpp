/*
 * Builds a replay from what the engine reports and hands it to the sink. SceneBuilding starts one
 * for a battle, FrameRun adds each frame's calls, pointer events and keys, and Complete takes the
 * end hash and passes it on when the scene is left, Finish is called or a cap is near. An empty
 * `replay_` means that no battle is being recorded, and the methods then do nothing. `bytes_`
 * grows with each input by the most it can take, so the size limit is kept without encoding every
 * frame.
 */
#include "app/replay/replay_recorder.h"

#include "app/replay/replay_state.h"
#include "platform/key_focus.h"
#include "platform/log.h"
#include "scenes/battle_scene.h"

namespace korvane {

namespace {

constexpr size_t kFrameEvents = ReplayRecorder::kFrameEvents;
constexpr size_t kVarBytes = 5;  // the most a 32-bit number takes in the format
constexpr size_t kHashBytes = 8;
// 4096 inputs of 20 bytes, 81920 in all. A pointer event takes at most 16 (a head of 6 and two
// coordinates of 5), a key 11 and its name.
constexpr size_t kFrameBytes = kFrameEvents * 4 * kVarBytes;

// The most bytes an input takes in the format: its head, a long gap, then what its kind has.
size_t MostBytes(const ReplayEvent& e) {
  const size_t head = 1 + kVarBytes;
  switch (e.kind) {
    case ReplayEvent::Kind::Key:
      return head + kVarBytes + e.name.size();
    case ReplayEvent::Kind::Call:
      // The three numbers are the lengths of the two names and the argument.
      return head + 3 * kVarBytes + e.name.size() + e.method.size();
    default:
      return head + 2 * kVarBytes;
  }
}

}  // namespace

ReplayRecorder::ReplayRecorder(Engine& engine, std::uint64_t contentHash, std::uint64_t seed,
                               Sink sink, ReplayLimits limits)
    : engine_(engine),
      contentHash_(contentHash),
      seed_(seed),
      sink_(std::move(sink)),
      limits_(limits) {
  engine_.SetObserver(this);
}

// A battle still being recorded is not handed on here; the owner has to call Finish first.
ReplayRecorder::~ReplayRecorder() {
  engine_.SetObserver(nullptr);
}

// The call waits in `calls_` without a frame until FrameRun or Complete gives it one. Calls made
// while no battle is recorded are dropped.
void ReplayRecorder::NoteCall(std::string_view className, std::string_view method, int arg) {
  if (!replay_) return;
  ReplayEvent e;
  e.kind = ReplayEvent::Kind::Call;
  e.name = className;
  e.method = method;
  e.arg = arg;
  calls_.push_back(std::move(e));
}

void ReplayRecorder::Add(ReplayEvent e) {
  bytes_ += MostBytes(e);
  replay_->events.push_back(std::move(e));
}

// Asks whether one more full frame would still fit, not whether the limit is passed: with 500000
// inputs allowed, the recording ends once it holds more than 495904.
std::string ReplayRecorder::Cut() const {
  if (replay_->frames >= limits_.frames)
    return "the battle reached the " + std::to_string(limits_.frames) + " frames a replay may hold";
  if (replay_->events.size() + kFrameEvents > limits_.events)
    return "the battle came near the " + std::to_string(limits_.events) +
           " inputs a replay may hold";
  if (bytes_ + kFrameBytes > limits_.bytes)
    return "the battle came near the " + std::to_string(limits_.bytes) + " bytes a replay may take";
  return {};
}

void ReplayRecorder::FrameRun() {
  if (!replay_) return;
  // Read before the count goes up, so it is the index of the frame that has just run, 0 for the
  // first.
  const int frame = replay_->frames;
  // Calls come first because they were made before this frame ran; the playback gives inputs in
  // the order stored here.
  for (ReplayEvent& e : calls_) {
    e.frame = frame;
    Add(std::move(e));
  }
  calls_.clear();
  const Input& input = engine_.input();
  for (const PointerEvent& p : input.frameEvents()) {
    using Kind = ReplayEvent::Kind;
    const Kind kind = p.kind == PointerEvent::Kind::Down ? Kind::PointerDown
                      : p.kind == PointerEvent::Kind::Up ? Kind::PointerUp
                                                         : Kind::PointerMove;
    if (kind == Kind::PointerMove && !held_) continue;
    // Updated event by event, so a press and a move within the same frame are both kept, and a
    // move after the release is not.
    held_ = kind == Kind::PointerUp ? false : kind == Kind::PointerDown ? true : held_;
    ReplayEvent e;
    e.frame = frame;
    e.kind = kind;
    e.at = p.position;
    Add(std::move(e));
  }
  for (const std::string& key : input.frameKeys()) {
    // The focus's keys are kept as the pointer input they made, above.
    if (KeyFocus::Handles(key)) continue;
    ReplayEvent e;
    e.frame = frame;
    e.kind = ReplayEvent::Kind::Key;
    e.name = key;
    Add(std::move(e));
  }
  ++replay_->frames;
  // Tested after the count went up, so the first hash stands for the state after 60 frames, as
  // ReplayPlayback::FrameRun expects.
  if (replay_->frames % kReplayHashEvery == 0) {
    replay_->hashes.push_back(StateHash(engine_));
    bytes_ += kHashBytes;
  }
  // Here a cap is already passed, and a replay handed on like this could be one that the decoder
  // refuses. Cut, below, handles the usual case where there is still room.
  if (replay_->events.size() > limits_.events || bytes_ > limits_.bytes) {
    Log::Write(
        "replay: a frame brought more inputs than a replay may hold; the battle's "
        "recording is dropped");
    replay_.reset();
  } else if (std::string cut = Cut(); !cut.empty()) {
    Complete(cut + "; the rest of it is not recorded");
  }
}

void ReplayRecorder::SceneLeaving(int index) {
  if (index == kBattleSceneIndex) Complete();
}

void ReplayRecorder::SceneBuilding(int index) {
  if (index != kBattleSceneIndex) return;
  replay_.emplace();
  // Room made while the scene is built, so that recording a battle frame allocates nothing.
  replay_->hashes.reserve(kHashRoom);
  replay_->events.reserve(kEventRoom);
  replay_->contentHash = contentHash_;
  replay_->seed = seed_;
  // Must happen before the scene is built, since building can use the random generator, the store
  // and the class-wide values; the playback restores them at the same point.
  CaptureStart(engine_, *replay_);
  bytes_ = EncodeReplay(*replay_).size() + kHashBytes;  // the start, and the end's hash
  calls_.clear();
  // The pointer may already be down when the battle starts, and its moves then count from the
  // first frame.
  held_ = engine_.input().pointerHeld();
}

void ReplayRecorder::Finish() {
  Complete();
}

// Works on a copy, so the recording goes on unchanged.
std::optional<Replay> ReplayRecorder::SoFar() const {
  if (!replay_) return std::nullopt;
  Replay now = *replay_;
  now.endHash = StateHash(engine_);
  return now;
}

void ReplayRecorder::Complete(const std::string& cut) {
  if (!replay_) return;
  // Calls after the last frame count too: the replay makes them after running every frame.
  for (ReplayEvent& e : calls_) {
    // One past the last frame's index. The playback gives these in Result, after every frame has
    // run.
    e.frame = replay_->frames;
    Add(std::move(e));
  }
  calls_.clear();
  replay_->endHash = StateHash(engine_);
  Replay done = std::move(*replay_);
  // Emptied before the sink runs, so a Finish from inside the sink, or a scene left after a cut,
  // finds nothing to hand on twice.
  replay_.reset();
  sink_(done, cut);
}

}  // namespace korvane
