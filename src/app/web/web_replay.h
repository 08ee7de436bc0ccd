#pragma once
// Replays in the browser: every battle is recorded and the last one kept in local storage
// (base64, under kLastBattleKey), and the page can play one back to check its end.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/assets.h"
#include "platform/engine.h"

namespace korvane {

inline constexpr const char* kLastBattleKey = "korvane-replay/last-battle";
inline constexpr const char* kLastDailyKey = "korvane-replay/last-daily";  // its code, as text

// From now on, each battle `engine` plays is kept as the last one.
void RecordBattlesToLocalStorage(Engine& engine, const AssetsDef& content, std::uint64_t seed);
// After each frame: as a daily battle's end notice shows, its code is kept under kLastDailyKey
// and the page is told (Module.korvaneDailyCode), which offers the link that carries it.
void OfferDailyCodes();

// Plays the replay `bytes` in an engine of its own (none may be running) on `assets`; the line
// `korvane-sim replay` prints, or {"error": message} for a replay it refuses.
std::string PlayReplayForPage(std::string_view bytes, std::unique_ptr<Assets> assets,
                              const AssetsDef& content);

}  // namespace korvane

namespace korvane {

// Checks a daily battle's code in an engine of its own (none may be running), as `korvane-sim
// replay` does: its line, or {"error": message} for a code refused before it plays.
std::string CheckDailyCodeForPage(std::string_view code, std::unique_ptr<Assets> assets,
                                  const AssetsDef& content);

}  // namespace korvane
