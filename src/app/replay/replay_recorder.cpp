#include "app/replay/replay_recorder.h"

#include "app/replay/replay_state.h"
#include "platform/key_focus.h"
#include "scenes/battle_scene.h"

namespace korvane {

ReplayRecorder::ReplayRecorder(Engine& engine, std::uint64_t contentHash, std::uint64_t seed,
                               Sink sink)
    : engine_(engine), contentHash_(contentHash), seed_(seed), sink_(std::move(sink)) {
  engine_.SetObserver(this);
}

ReplayRecorder::~ReplayRecorder() {
  engine_.SetObserver(nullptr);
}

void ReplayRecorder::NoteCall(std::string_view className, std::string_view method, int arg) {
  if (!replay_) return;
  ReplayEvent e;
  e.kind = ReplayEvent::Kind::Call;
  e.name = className;
  e.method = method;
  e.arg = arg;
  calls_.push_back(std::move(e));
}

void ReplayRecorder::FrameRun() {
  if (!replay_) return;
  const int frame = replay_->frames;
  for (ReplayEvent& e : calls_) {
    e.frame = frame;
    replay_->events.push_back(std::move(e));
  }
  calls_.clear();
  const Input& input = engine_.input();
  for (const PointerEvent& p : input.frameEvents()) {
    using Kind = ReplayEvent::Kind;
    const Kind kind = p.kind == PointerEvent::Kind::Down ? Kind::PointerDown
                      : p.kind == PointerEvent::Kind::Up ? Kind::PointerUp
                                                         : Kind::PointerMove;
    if (kind == Kind::PointerMove && !held_) continue;
    held_ = kind == Kind::PointerUp ? false : kind == Kind::PointerDown ? true : held_;
    ReplayEvent e;
    e.frame = frame;
    e.kind = kind;
    e.at = p.position;
    replay_->events.push_back(std::move(e));
  }
  for (const std::string& key : input.frameKeys()) {
    // The focus's keys are kept as the pointer input they made, above.
    if (KeyFocus::Handles(key)) continue;
    ReplayEvent e;
    e.frame = frame;
    e.kind = ReplayEvent::Kind::Key;
    e.name = key;
    replay_->events.push_back(std::move(e));
  }
  ++replay_->frames;
  if (replay_->frames % kReplayHashEvery == 0) replay_->hashes.push_back(StateHash(engine_));
}

void ReplayRecorder::SceneLeaving(int index) {
  if (index == kBattleSceneIndex) Complete();
}

void ReplayRecorder::SceneBuilding(int index) {
  if (index != kBattleSceneIndex) return;
  replay_.emplace();
  replay_->contentHash = contentHash_;
  replay_->seed = seed_;
  CaptureStart(engine_, *replay_);
  calls_.clear();
  held_ = engine_.input().pointerHeld();
}

void ReplayRecorder::Finish() {
  Complete();
}

void ReplayRecorder::Complete() {
  if (!replay_) return;
  // Calls after the last frame count too: the replay makes them after running every frame.
  for (ReplayEvent& e : calls_) {
    e.frame = replay_->frames;
    replay_->events.push_back(std::move(e));
  }
  calls_.clear();
  replay_->endHash = StateHash(engine_);
  Replay done = std::move(*replay_);
  replay_.reset();
  sink_(done);
}

}  // namespace korvane
