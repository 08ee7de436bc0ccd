/*
 * Plays a recorded battle again and compares its state with the recorded hashes. ReplayPlayback
 * puts the start back, builds the battle scene and then listens to the engine; for each frame
 * BeforeFrame gives the inputs and FrameRun counts the frame once it has run. Result makes the
 * calls left after the last frame and reports how the battle stands. PlayReplay does all this in
 * an engine of its own, and repeats it with the once-a-second checks when the ends differ.
 */
#include "app/replay/replay_playback.h"

#include <nlohmann/json.hpp>

#include "app/common/scene_query.h"
#include "app/replay/replay_state.h"
#include "battle/endless_run.h"
#include "platform/behaviour.h"
#include "platform/class_info.h"
#include "scenes/battle_scene.h"
#include "scenes/game_scenes.h"

namespace korvane {

// Neither PlayReplay nor ReplayPlayback compares the content hash, so a caller has to run this
// before playing.
void CheckContent(const Replay& replay, std::uint64_t contentHash) {
  if (replay.contentHash != contentHash)
    throw ReplayError("the replay was recorded with other content (" + HexHash(replay.contentHash) +
                      ", this build has " + HexHash(contentHash) + ")");
}

namespace {

// The locals are destroyed in reverse order, and that order matters: the playback stops observing
// while the engine still exists, the engine goes next, and the class-wide values come back last.
ReplayResult PlayOnce(const Replay& replay, std::unique_ptr<Assets> assets,
                      const AssetsDef& content, bool everySecond) {
  const KeptClassWideValues kept;  // set back once the engine below is gone
  EngineDef def;
  def.screenWidth = replay.screenWidth;
  def.screenHeight = replay.screenHeight;
  def.seed = replay.seed;
  def.assets = std::move(assets);
  Engine engine(std::move(def));
  RegisterGameScenes(engine, {content.content.string(), content.overrides.string()});
  ReplayPlayback playback(engine, replay, everySecond);
  playback.RunToEnd();
  return playback.Result();
}

}  // namespace

ReplayResult PlayReplay(const Replay& replay, std::unique_ptr<Assets> assets,
                        const AssetsDef& content) {
  // The state's hash costs about as much as 800 frames of a battle, so the once-a-second checks
  // would hold a check to about 400 times real time: they are made only when the end differs,
  // in a second play, to find the first second that does.
  Assets again = *assets;
  // This play takes `assets` away, which is why the copy for a possible second play is made first.
  ReplayResult result = PlayOnce(replay, std::move(assets), content, false);
  if (result.same() || replay.hashes.empty()) return result;
  return PlayOnce(replay, std::make_unique<Assets>(std::move(again)), content, true);
}

ReplayPlayback::ReplayPlayback(Engine& engine, Replay replay, bool everySecond)
    : engine_(engine), replay_(std::move(replay)), everySecond_(everySecond) {
  if (replay_.screenWidth != engine_.camera().pixelWidth() ||
      replay_.screenHeight != engine_.camera().pixelHeight())
    throw ReplayError("the replay needs a screen of " + std::to_string(replay_.screenWidth) + "x" +
                      std::to_string(replay_.screenHeight));
  RestoreStart(replay_, engine_);
  engine_.LoadSceneNow(kBattleSceneIndex);
  // Set last: if anything above throws, the destructor does not run, and the engine would be left
  // pointing at an object that was never finished.
  engine_.SetObserver(this);
  result_.recordedHash = replay_.endHash;
}

ReplayPlayback::~ReplayPlayback() {
  engine_.SetObserver(nullptr);
}

// Pointer and key inputs are queued for the coming frame, while a call is made at once. Both
// happen before the frame the event names.
void ReplayPlayback::Apply(const ReplayEvent& e) {
  switch (e.kind) {
    case ReplayEvent::Kind::PointerDown:
      engine_.input().QueuePointer({PointerEvent::Kind::Down, e.at});
      break;
    case ReplayEvent::Kind::PointerMove:
      engine_.input().QueuePointer({PointerEvent::Kind::Move, e.at});
      break;
    case ReplayEvent::Kind::PointerUp:
      engine_.input().QueuePointer({PointerEvent::Kind::Up, e.at});
      break;
    case ReplayEvent::Kind::Key:
      engine_.input().QueueKey(e.name);
      break;
    case ReplayEvent::Kind::Call: {
      // A call that finds nothing to call was made to nothing when recorded too: the game
      // differs, and the hashes will say so.
      const ClassInfo* info = ClassInfo::Find(e.name);
      const MethodInfo* method = info ? info->FindMethod(e.method) : nullptr;
      Behaviour* b = info ? FirstActive(engine_.world(), *info) : nullptr;
      if (method && b) method->call(*b, e.arg);
      break;
    }
  }
}

// `frame_` counts the frames already run, so it is also the index of the next one: events of frame
// 0 are given while it is 0. `next_` never goes back, so calling this twice before a frame gives
// nothing twice.
void ReplayPlayback::BeforeFrame() {
  while (next_ < replay_.events.size() && replay_.events[next_].frame <= frame_)
    Apply(replay_.events[next_++]);
}

void ReplayPlayback::RunToEnd() {
  while (!done()) {
    BeforeFrame();
    engine_.Frame();
  }
}

void ReplayPlayback::FrameRun() {
  // The host may keep running the engine after the replay's end; those frames are neither counted
  // nor checked.
  if (done()) return;
  ++frame_;
  if (everySecond_ && frame_ % kReplayHashEvery == 0 && result_.firstDifferentFrame < 0) {
    // Frame 60 is checked against hash 0 and frame 120 against hash 1 (120 / 60 - 1).
    const size_t check = static_cast<size_t>(frame_ / kReplayHashEvery) - 1;
    if (check < replay_.hashes.size() && replay_.hashes[check] != StateHash(engine_))
      result_.firstDifferentFrame = frame_;
  }
  // The end is read right at the last frame, so that later frames of a window do not change it.
  if (done()) ReadEnd();
}

void ReplayPlayback::ReadEnd() {
  endHash_ = StateHash(engine_);
  result_.won = BattleWon();
  result_.ended = BattleEnded();
  result_.endlessWaves = EndlessRun::instance ? EndlessRun::instance->cleared : -1;
}

ReplayResult ReplayPlayback::Result() {
  // Has to be taken before BeforeFrame, which moves `next_`. Say a 120-frame battle has a call at
  // frame 120: the end was read after the last frame, the call then changes the state, and the end
  // is read again, because the recorder also takes its end hash after such calls. A replay of 0
  // frames never reached ReadEnd in FrameRun, so it is read here as well.
  const bool trailing = next_ < replay_.events.size();
  BeforeFrame();
  if (trailing || !endHash_) ReadEnd();
  result_.frames = frame_;
  result_.endHash = *endHash_;
  return result_;
}

std::string ReplayResultLine(const std::string& path, const ReplayResult& result, bool hashed) {
  nlohmann::ordered_json line{{"replay", path},
                              {"frames", result.frames},
                              {"won", result.won},
                              {"endHash", HexHash(result.endHash)},
                              {"recordedHash", HexHash(result.recordedHash)},
                              {"same", result.same()}};
  // If 150 frames agree at 60 and 120 but not at the end, the difference came after the last check
  // and 150 is given. Without recorded hashes nothing narrows it down, so the field is left out.
  if (result.firstDifferentFrame >= 0)
    line["firstDifferentFrame"] = result.firstDifferentFrame;
  else if (!result.same() && hashed)
    line["firstDifferentFrame"] = result.frames;
  return line.dump();
}

}  // namespace korvane
