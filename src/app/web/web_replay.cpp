/*
 * Records battles into the browser's local storage and plays replays back for the page.
 * RecordBattlesToLocalStorage fills two process-wide holders, a recorder and a daily code offer
 * built on it; OfferDailyCodes then drives the offer once a frame and does nothing until it
 * exists. The two page functions leave those holders alone: each decodes its input, applies the
 * replay's class-wide values, plays it on the assets it is given and answers with a string.
 */
#include "app/web/web_replay.h"

#include <emscripten.h>

#include <nlohmann/json.hpp>

#include "app/replay/daily_code.h"
#include "app/replay/replay_playback.h"
#include "app/replay/replay_recorder.h"
#include "app/replay/replay_state.h"
#include "backends/web/local_storage_settings_store.h"
#include "menu/progress_keys.h"
#include "platform/log.h"
#include "platform/math.h"

namespace korvane {

namespace {

// The browser's own base64 keeps the bytes as text.
EM_JS(void, StoreBase64, (const char* key, const unsigned char* bytes, int size), {
  try {
    // btoa accepts only character codes 0 to 255, so each byte becomes one character; reading the
    // bytes as UTF-8 would alter them.
    var text = "";
    for (var i = 0; i < size; ++i) text += String.fromCharCode(HEAPU8[bytes + i]);
    localStorage.setItem(UTF8ToString(key), btoa(text));
  } catch (e) {
    // setItem throws when storage is full or denied; the value stored earlier then stays under the
    // key.
    console.log("korvane: the last battle's replay was not kept: " + e);
  }
});

// The page keeps the code and offers the link that carries it.
EM_JS(void, OfferDailyCode, (const char* key, const char* code), {
  var text = UTF8ToString(code);
  try {
    localStorage.setItem(UTF8ToString(key), text);
  } catch (e) {
    // Caught before the page is told, so it still gets the code when storage refuses it.
    console.log("korvane: the daily battle's code was not kept: " + e);
  }
  if (Module.korvaneDailyCode) Module.korvaneDailyCode(text);
});

std::unique_ptr<ReplayRecorder>& recorder() {
  static std::unique_ptr<ReplayRecorder> r;
  return r;
}

std::unique_ptr<DailyCodeOffer>& offer() {
  static std::unique_ptr<DailyCodeOffer> o;
  return o;
}

}  // namespace

void RecordBattlesToLocalStorage(Engine& engine, const AssetsDef& content, std::uint64_t seed) {
  recorder() = std::make_unique<ReplayRecorder>(
      engine, ContentHash(content), seed, [](const Replay& replay, const std::string& cut) {
        // A replay that was cut short is logged but stored all the same.
        if (!cut.empty()) Log::Write("korvane: the last battle's replay ends early: " + cut);
        const std::string bytes = EncodeReplay(replay);
        StoreBase64(kLastBattleKey, reinterpret_cast<const unsigned char*>(bytes.data()),
                    static_cast<int>(bytes.size()));
      });
  // The recorder is dereferenced here, so it has to be made first.
  offer() = std::make_unique<DailyCodeOffer>(
      *recorder(), [](const std::string& code) { OfferDailyCode(kLastDailyKey, code.c_str()); });
}

void OfferDailyCodes() {
  if (offer()) offer()->AfterFrame();
}

std::string PlayReplayForPage(std::string_view bytes, std::unique_ptr<Assets> assets,
                              const AssetsDef& content) {
  // Refusals are answered without throwing: the page's build does not catch. The class-wide
  // values tried here and those the battle sets are put back for the game that starts later.
  const KeptClassWideValues kept;
  Replay replay;
  // Each check runs only if the ones before it found nothing, so the first error is the one
  // reported and a replay for other content never sets class-wide values.
  std::string error = TryDecodeReplay(bytes, replay);
  if (error.empty() && replay.contentHash != ContentHash(content))
    error = "the replay was recorded with other content";
  if (error.empty()) error = SetClassWideValues(replay);
  if (!error.empty()) return nlohmann::json{{"error", error}}.dump();
  return ReplayResultLine("page", PlayReplay(replay, std::move(assets), content),
                          !replay.hashes.empty());
}

std::string CheckDailyCodeForPage(std::string_view code, std::unique_ptr<Assets> assets,
                                  const AssetsDef& content) {
  const KeptClassWideValues kept;
  Replay replay;
  DailyClaim claim;
  std::string error = ReadDailyCodeFor(code, ContentHash(content), replay, claim);
  if (error.empty()) error = SetClassWideValues(replay);
  if (!error.empty()) return DailyVerdictLine("page", {2, "Refused: " + error});
  const DailyVerdict verdict = JudgeDaily(claim, PlayReplay(replay, std::move(assets), content));
  // Only exit code 0 adds to the count; a refused code has already returned with 2.
  if (verdict.exitCode == 0) {
    LocalStorageSettingsStore store;
    store.SetInt(progress_keys::kDailyVerified,
                 SaturatingAdd(store.GetInt(progress_keys::kDailyVerified), 1));
    store.Commit();  // the host's call, as after a frame
  }
  return DailyVerdictLine("page", verdict);
}

}  // namespace korvane
