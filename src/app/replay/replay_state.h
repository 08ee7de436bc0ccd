#pragma once
// What a replay holds of the running game: the content's hash, the state's hash, and the
// battle's start, taken as the battle scene is about to be built and put back before a replay
// builds it.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "app/replay/replay_format.h"
#include "platform/assets.h"
#include "platform/class_info.h"
#include "platform/engine.h"

namespace korvane {

// The content tables (every JSON file under anim/, art/, battle/, menu/ and sounds/, the
// override folder's replacing the same-named) read and written back in one canonical form, so
// that the desktop's files and the browser's compacted copies give one hash.
std::uint64_t ContentHash(const AssetsDef& content);

// The scene's objects in play (not the persistent ones, which outlive battles and are built
// differently when a replay starts without the menu), what `dump` shows of them read straight
// into the hash (allocating nothing), with the random generator and the clock.
std::uint64_t StateHash(Engine& engine);

// Whether the running battle has been won; false outside a battle.
bool BattleWon();
// Whether the running battle's end notice shows (won or lost); false outside a battle.
bool BattleEnded();

// Fills the start of `replay` from the engine as a battle scene is about to be built.
void CaptureStart(Engine& engine, Replay& replay);
// Puts the start back into `engine`: the store is emptied and refilled, the class-wide values,
// the generator, the clock and the time scale set. Throws ReplayError when a class-wide value
// is unknown to this build or does not fit.
void RestoreStart(const Replay& replay, Engine& engine);
// Sets the replay's class-wide values, as RestoreStart does, without throwing: the reason one
// cannot be set, or "" once all are.
std::string SetClassWideValues(const Replay& replay);

// Every class-wide plain value as it is when this is made, set back as it goes: a replay played
// beside the game leaves none of its own behind (its level would open the real game's battle).
// References are not kept: they point into the engine, whose objects clear them as they go.
class KeptClassWideValues {
 public:
  KeptClassWideValues();
  ~KeptClassWideValues();
  KeptClassWideValues(const KeptClassWideValues&) = delete;
  KeptClassWideValues& operator=(const KeptClassWideValues&) = delete;

 private:
  std::vector<std::pair<const StaticInfo*, nlohmann::json>> values_;
};

}  // namespace korvane
