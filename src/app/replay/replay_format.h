#pragma once
// A battle's replay: what decides the battle (the build's content, the random generator, the
// clock, the store and the class-wide values at its start, the screen) and every input by
// frame, with the state's hash once a second and at the end. The bytes: docs/replays.md.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/game_time.h"
#include "platform/math.h"
#include "platform/random.h"

namespace korvane {

inline constexpr int kReplayVersion = 3;
inline constexpr int kReplayHashEvery = 60;  // frames between two recorded state hashes

// The most a replay holds, read or recorded: two hours of frames (a battle takes minutes), half
// a million inputs (a pointer held and moved at every frame of it) and 16 MB. A longer battle is
// recorded up to these and the recording says so. Checking one at the caps takes a fraction of a
// second (bench/replay_check_bench.cpp).
struct ReplayLimits {
  int frames = 60 * 60 * 60 * 2;
  size_t events = 500'000;
  size_t bytes = 16u << 20;
};
inline constexpr ReplayLimits kReplayLimits{};

// A replay this build must not play: not a replay, damaged, another format version, other
// content. The message says which.
class ReplayError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct ReplayEvent {
  enum class Kind : std::uint8_t { PointerDown, PointerMove, PointerUp, Key, Call };
  int frame = 0;  // happens before the battle's frame of this index (0 is its first)
  Kind kind = Kind::PointerDown;
  Vec2 at;             // pointer events: screen pixels
  std::string name;    // Key: the key; Call: the class
  std::string method;  // Call: the method called by name
  int arg = 0;         // Call: its int argument
  bool operator==(const ReplayEvent& o) const {
    return frame == o.frame && kind == o.kind && at.x == o.at.x && at.y == o.at.y &&
           name == o.name && method == o.method && arg == o.arg;
  }
};

struct Replay {
  std::uint64_t contentHash = 0;
  std::uint64_t seed = 0;  // the run's seed, for the record; `random` is what is played from
  Random::State random{};
  Ticks clock = 0;
  std::int64_t clockFrame = 0;
  float timeScale = 1;
  int screenWidth = 0, screenHeight = 0;
  std::vector<std::pair<std::string, std::string>> statics;  // "Menu.level" -> its JSON
  std::vector<std::pair<std::string, int>> store;            // every key, sorted
  int frames = 0;                                            // frames the battle ran
  std::vector<ReplayEvent> events;                           // by frame, in the order they came
  std::vector<std::uint64_t> hashes;  // after frames 60, 120, ... of the battle
  std::uint64_t endHash = 0;          // at the end of the recording
  bool operator==(const Replay&) const = default;
};

std::string EncodeReplay(const Replay& replay);
// Throws ReplayError for bytes that are not a whole replay of format kReplayVersion.
Replay DecodeReplay(std::string_view bytes);
// The same without throwing, for the browser build, which does not catch: the reason, or ""
// when `out` holds the replay.
std::string TryDecodeReplay(std::string_view bytes, Replay& out);

// A hash as 16 hex digits, as replays' hashes are printed.
std::string HexHash(std::uint64_t hash);

// A 64-bit FNV-1a hash, continued from `hash`.
std::uint64_t Fnv1a(std::string_view bytes, std::uint64_t hash = 0xcbf29ce484222325ULL);

}  // namespace korvane
