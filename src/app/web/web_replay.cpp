#include "app/web/web_replay.h"

#include <emscripten.h>

#include <nlohmann/json.hpp>

#include "app/replay/replay_playback.h"
#include "app/replay/replay_recorder.h"
#include "app/replay/replay_state.h"
#include "platform/log.h"

namespace korvane {

namespace {

// The browser's own base64 keeps the bytes as text.
EM_JS(void, StoreBase64, (const char* key, const unsigned char* bytes, int size), {
  try {
    var text = "";
    for (var i = 0; i < size; ++i) text += String.fromCharCode(HEAPU8[bytes + i]);
    localStorage.setItem(UTF8ToString(key), btoa(text));
  } catch (e) {
    console.log("korvane: the last battle's replay was not kept: " + e);
  }
});

std::unique_ptr<ReplayRecorder>& recorder() {
  static std::unique_ptr<ReplayRecorder> r;
  return r;
}

}  // namespace

void RecordBattlesToLocalStorage(Engine& engine, const AssetsDef& content, std::uint64_t seed) {
  recorder() = std::make_unique<ReplayRecorder>(
      engine, ContentHash(content), seed, [](const Replay& replay, const std::string& cut) {
        if (!cut.empty()) Log::Write("korvane: the last battle's replay ends early: " + cut);
        const std::string bytes = EncodeReplay(replay);
        StoreBase64(kLastBattleKey, reinterpret_cast<const unsigned char*>(bytes.data()),
                    static_cast<int>(bytes.size()));
      });
}

std::string PlayReplayForPage(std::string_view bytes, std::unique_ptr<Assets> assets,
                              const AssetsDef& content) {
  // Refusals are answered without throwing: the page's build does not catch. The class-wide
  // values tried here and those the battle sets are put back for the game that starts later.
  const KeptClassWideValues kept;
  Replay replay;
  std::string error = TryDecodeReplay(bytes, replay);
  if (error.empty() && replay.contentHash != ContentHash(content))
    error = "the replay was recorded with other content";
  if (error.empty()) error = SetClassWideValues(replay);
  if (!error.empty()) return nlohmann::json{{"error", error}}.dump();
  return ReplayResultLine("page", PlayReplay(replay, std::move(assets), content),
                          !replay.hashes.empty());
}

}  // namespace korvane
