#pragma once
// The daily battle's result as a text anyone can check: "KVD" and, in base32, the replay of the
// battle cut to what the day does not already say (docs/replays.md, "The daily code"). The
// day gives the battle's seed and recipe, so the code carries only the player's store, the
// clock, the screen, the inputs and the end; checking it plays the battle again.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "app/replay/replay_format.h"
#include "app/replay/replay_playback.h"
#include "platform/assets.h"

namespace korvane {

inline constexpr std::string_view kDailyCodePrefix = "KVD";
inline constexpr int kDailyCodeVersion = 2;
inline constexpr size_t kMostDailyCodeChars = 256u << 10;  // about two hours of a busy battle

struct DailyClaim {
  int day = 0;                // days since 1970-01-01, UTC
  int waves = 0;              // cleared
  std::uint32_t content = 0;  // the low half of the content hash it was fought with
};

// Bytes as the code's letters (RFC 4648 base32 without padding), for tests and the fuzzer.
std::string Base32(std::string_view bytes);

// The code of a recorded daily battle that cleared `waves`; "" with the reason in `error` when
// the replay is not of a daily battle.
std::string MakeDailyCode(const Replay& replay, int waves, std::string& error);
// The replay and claim a code holds; the reason it is refused, or "". Never throws; any text is
// read in time and room bounded by its length, itself bounded.
std::string ReadDailyCode(std::string_view text, Replay& replay, DailyClaim& claim);

// The same, for this build's content (`contentHash`): the replay is ready to play.
std::string ReadDailyCodeFor(std::string_view text, std::uint64_t contentHash, Replay& replay,
                             DailyClaim& claim);

struct DailyVerdict {
  int exitCode = 2;     // 0 verified, 1 it does not end as recorded, 2 refused
  std::string message;  // "Verified: wave N on DAY", or why not
};
// What the played battle says of the claim: verified only when it ends as recorded, over, with
// the waves the code names.
DailyVerdict JudgeDaily(const DailyClaim& claim, const ReplayResult& result);
// The line `korvane-sim replay` and `korvane --replay` print for a code.
std::string DailyVerdictLine(const std::string& path, const DailyVerdict& verdict);
class ReplayRecorder;

// Offers each daily battle's code at its end: once the end notice shows, the code of the battle
// recorded up to that frame is handed to the sink, once per battle. The host calls AfterFrame
// after each frame.
class DailyCodeOffer {
 public:
  using Sink = std::function<void(const std::string& code)>;
  DailyCodeOffer(const ReplayRecorder& recorder, Sink sink)
      : recorder_(recorder), sink_(std::move(sink)) {}
  void AfterFrame();

 private:
  const ReplayRecorder& recorder_;
  Sink sink_;
  bool offered_ = false;  // the running battle's code was handed on
};

// Reads the code and plays its battle on `assets` with the scenes built from `content`.
DailyVerdict CheckDailyCode(std::string_view text, std::unique_ptr<Assets> assets,
                            const AssetsDef& content);

}  // namespace korvane
