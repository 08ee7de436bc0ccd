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

// From now on, each battle `engine` plays is kept as the last one.
void RecordBattlesToLocalStorage(Engine& engine, const AssetsDef& content, std::uint64_t seed);

// Plays the replay `bytes` in an engine of its own (none may be running) on `assets`; the line
// `korvane-sim replay` prints, or {"error": message} for a replay it refuses.
std::string PlayReplayForPage(std::string_view bytes, std::unique_ptr<Assets> assets,
                              const AssetsDef& content);

}  // namespace korvane
