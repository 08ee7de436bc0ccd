/*
 * Computes the hashes that replays are compared by, and saves and restores what a battle starts
 * from. ContentHash covers the game's JSON tables, StateHash the scene's objects with the random
 * generator and the clock. What CaptureStart stores, RestoreStart puts back, except the screen
 * size, which ReplayPlayback compares with the engine's. KeptClassWideValues holds the class-wide
 * values during a play, because restoring a replay's start overwrites them for the whole process.
 */
#include "app/replay/replay_state.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>

#include "app/common/object_dump.h"
#include "battle/game_manager.h"
#include "platform/class_info.h"
#include "platform/content_file.h"
#include "platform/game_object.h"
#include "platform/host/timed_calls.h"
#include "platform/key_focus.h"
#include "platform/settings_store.h"
#include "platform/state_hasher.h"
#include "platform/world.h"

namespace korvane {

namespace {

namespace fs = std::filesystem;

// The folders the browser build carries; its pictures are rasterised apart and not hashed.
constexpr const char* kTableFolders[] = {"anim", "art", "battle", "menu", "sounds"};
constexpr std::string_view kBuiltSoundIndex = "sounds/sounds.json";

// Files are keyed by their path below `root`, so a second call with another root replaces tables
// of the same name: "battle/x.json" under the overrides takes the place of the one under the
// content. A folder that is missing or cannot be read sets `ec`, which ends its loop without an
// error.
void CollectTables(const fs::path& root, std::map<std::string, fs::path>& files) {
  if (root.empty()) return;
  for (const char* folder : kTableFolders) {
    std::error_code ec;
    for (fs::recursive_directory_iterator it(root / folder, ec), end; !ec && it != end;
         it.increment(ec)) {
      if (!it->is_regular_file() || it->path().extension() != ".json") continue;
      std::string name = fs::relative(it->path(), root).generic_string();
      // The built sound index the browser carries among its tables comes from the definitions.
      if (name != kBuiltSoundIndex) files[std::move(name)] = it->path();
    }
  }
}

std::uint64_t HashWords(std::uint64_t hash, std::initializer_list<std::uint64_t> words) {
  for (std::uint64_t w : words) {
    char bytes[8];
    // Splits the word low byte first by shifting, so the hash does not depend on the machine's
    // byte order: 0x0102 gives 02, 01 and six zeros.
    for (int i = 0; i < 8; ++i) bytes[i] = static_cast<char>(w >> (8 * i));
    hash = Fnv1a({bytes, 8}, hash);
  }
  return hash;
}

// A table as the game reads it, so that spacing does not count; one the game cannot read (too
// large, nested too deep, not JSON) counts by its bytes, streamed past so that a file of any
// size is hashed in bounded memory. Nothing here throws: the browser's build does not catch.
std::uint64_t HashTable(const fs::path& path, std::uint64_t hash) {
  // A file that cannot be opened leaves `text` empty, and the hash is returned as it came in.
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(path.c_str(), "rb"),
                                                           std::fclose);
  std::string text;
  bool tooLarge = false;
  char buffer[1 << 16];
  while (in) {
    const size_t n = std::fread(buffer, 1, sizeof buffer, in.get());
    if (n == 0) break;
    text.append(buffer, n);
    // FNV-1a continues from its last value, so hashing in pieces gives the same result as hashing
    // the whole file. `text` never holds more than the limit and one 64 KiB buffer.
    if (text.size() > kMostContentBytes) {
      hash = Fnv1a(text, hash);
      text.clear();
      tooLarge = true;
    }
  }
  // The nesting is checked before parsing, so parse and dump never get a table nested deeper than
  // NestingError accepts.
  if (!tooLarge && NestingError(text).empty()) {
    const nlohmann::json table = nlohmann::json::parse(text, nullptr, false);
    // nlohmann::json keeps an object's keys sorted, so the order of keys in the file does not
    // count either.
    if (!table.is_discarded()) return Fnv1a(table.dump(), hash);
  }
  return Fnv1a(text, hash);
}

}  // namespace

std::uint64_t ContentHash(const AssetsDef& content) {
  std::map<std::string, fs::path> files;
  CollectTables(content.content, files);
  // Must come second, so that an override replaces the table it overrides.
  CollectTables(content.overrides, files);
  std::uint64_t hash = Fnv1a("korvane content");
  // The map is walked in name order, whatever order the folders were listed in. Each name is
  // hashed ahead of its table, so a renamed file changes the result.
  for (const auto& [name, path] : files) hash = HashTable(path, Fnv1a(name, hash));
  return hash;
}

std::uint64_t StateHash(Engine& engine) {
  const World& world = engine.world();
  StateHasher hasher;
  for (const GameObject* o : world.objects()) {
    // Persistent objects do not belong to the battle's scene. The focus frame is left out because
    // the recorder stores the focus's keys as pointer input, so a playback need not show the
    // frame.
    if (o->destroyed() || o->isTemplate() || world.IsPersistent(o) || o->tag == KeyFocus::kFrameTag)
      continue;
    TellObject(*o, hasher, TimedCalls::CallOrder::Latest);
  }
  const Random::State random = engine.random().state();
  // With the generator's state included, one extra random draw shows at the next check, even if no
  // object has changed yet.
  return HashWords(hasher.value(),
                   {random.state, random.inc, static_cast<std::uint64_t>(engine.time().now())});
}

bool BattleWon() {
  return GameManager::instance && GameManager::instance->win;
}

bool BattleEnded() {
  return GameManager::instance && GameManager::instance->finishGameNotice->activeInHierarchy();
}

// A class-wide value is recorded only if setting it to its own value succeeds, which shows that
// SetClassWideValues will be able to put it back.
void CaptureStart(Engine& engine, Replay& replay) {
  replay.random = engine.random().state();
  replay.clock = engine.time().now();
  replay.clockFrame = engine.time().frame();
  replay.timeScale = engine.time().timeScale;
  replay.screenWidth = engine.camera().pixelWidth();
  replay.screenHeight = engine.camera().pixelHeight();
  replay.statics.clear();
  // The plain values only: a reference cannot be set by value, and a scene build sets its own.
  for (const ClassInfo* info : ClassInfo::All())
    for (const StaticInfo& s : info->statics())
      if (const nlohmann::json value = s.isReference ? nullptr : s.get(); s.set(value))
        replay.statics.emplace_back(info->name() + "." + s.name, value.dump());
  replay.store = engine.store().Entries();
}

// Stops at the first value that does not fit and returns the reason; the values before it stay
// set. "Menu.level" is split at its first dot into class and value, and a name without a dot is
// refused as unknown.
std::string SetClassWideValues(const Replay& replay) {
  for (const auto& [name, text] : replay.statics) {
    const size_t dot = name.find('.');
    const ClassInfo* info =
        dot == std::string::npos ? nullptr : ClassInfo::Find(name.substr(0, dot));
    const StaticInfo* s = info ? info->FindStatic(name.substr(dot + 1)) : nullptr;
    if (!s) return "the replay sets " + name + ", which this build does not have";
    // This text comes from the replay file, so its nesting is checked before parsing. The
    // discarded value stands for "too deep" and meets the same refusal as text that is not JSON.
    const nlohmann::json value = NestingError(text).empty()
                                     ? nlohmann::json::parse(text, nullptr, false)
                                     : nlohmann::json(nlohmann::json::value_t::discarded);
    if (value.is_discarded() || !s->set(value)) {
      std::string why = "the replay's " + name;
      why += " (" + text + ") does not fit this build";
      return why;
    }
  }
  return {};
}

KeptClassWideValues::KeptClassWideValues() {
  for (const ClassInfo* info : ClassInfo::All())
    for (const StaticInfo& s : info->statics())
      if (!s.isReference) values_.emplace_back(&s, s.get());
}

// Also runs when a play ends in an exception, so values set before a refusal are undone too.
KeptClassWideValues::~KeptClassWideValues() {
  for (const auto& [s, value] : values_) s->set(value);
}

void RestoreStart(const Replay& replay, Engine& engine) {
  // Done first because it can refuse the replay: the store, the generator and the clock are then
  // still as they were.
  if (std::string error = SetClassWideValues(replay); !error.empty()) throw ReplayError(error);
  SettingsStore& store = engine.store();
  // Cleared first, or a key that the recording lacks would keep its present value and could change
  // the battle.
  store.DeleteAll();
  for (const auto& [key, value] : replay.store) store.SetInt(key, value);
  engine.random().Restore(replay.random);
  engine.time().Restore(replay.clock, replay.clockFrame);
  engine.time().timeScale = replay.timeScale;
}

}  // namespace korvane
