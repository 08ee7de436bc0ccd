// Content files on any bytes, read through the game's own checks: the battle's level table
// (the whole battle scene is built over it and fought for a few seconds, so a table the checks
// let through must also play) and an animation clip file (loaded, then every clip played on a
// figure with the parts its tracks name). A refused file is fine; a crash or a sanitizer
// report is not.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "menu/menu.h"
#include "platform/animator.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/settings_store.h"
#include "scenes/battle_scene.h"
#include "scenes/game_scenes.h"

namespace {

namespace fs = std::filesystem;
constexpr const char* kContent = KORVANE_SOURCE_DIR "/content";
constexpr int kBattleFrames = 300;  // past the countdown and into the first wave
constexpr int kClipFrames = 90;

const fs::path& Overrides() {
  static const fs::path folder = [] {
    fs::path f = fs::temp_directory_path() / ("korvane_content_fuzz_" + std::to_string(::getpid()));
    fs::create_directories(f / "battle");
    std::atexit([] { fs::remove_all(Overrides()); });
    return f;
  }();
  return folder;
}

std::unique_ptr<korvane::Engine> NewEngine() {
  korvane::EngineDef def;
  def.store = std::make_unique<korvane::MemorySettingsStore>();
  def.store->SetInt("Tutorial", 1);  // the first battle's tutorial would freeze game time
  return std::make_unique<korvane::Engine>(std::move(def));
}

void FightOver(const nlohmann::json& levels) {
  {
    std::ofstream out(Overrides() / "battle/levels.json", std::ios::binary);
    out << levels.dump();
  }
  auto engine = NewEngine();
  korvane::RegisterGameScenes(*engine, {.contentDir = kContent});
  korvane::RegisterBattleScene(*engine, {kContent, Overrides()});
  // The last level, so a long table reaches its far end.
  const nlohmann::json* list =
      levels.is_object() && levels.contains("levels") ? &levels["levels"] : nullptr;
  korvane::Menu::level =
      list && list->is_array() && !list->empty() ? static_cast<int>(list->size()) - 1 : 0;
  try {
    engine->LoadSceneNow(korvane::kBattleSceneIndex);
  } catch (const korvane::ContentError&) {
    return;
  }
  for (int i = 0; i < kBattleFrames; ++i) engine->Frame();
}

void PlayClips(const nlohmann::json& doc) {
  auto engine = NewEngine();
  std::string error;
  if (!engine->animations().LoadClipsFromJson(doc, "fuzz/clips.json", error)) return;
  std::set<std::string> names, paths;
  const nlohmann::json& list = doc.is_array() ? doc : doc["clips"];
  for (const auto& clip : list) {
    names.insert(clip["name"].get<std::string>());
    if (!clip.contains("tracks")) continue;
    for (const auto& track : clip["tracks"]) paths.insert(track.value("path", ""));
  }
  korvane::Animator* animator = nullptr;
  engine->scenes().Register(0, "Clips", [&] {
    korvane::World& world = engine->world();
    korvane::GameObject* figure = world.Create("figure");
    animator = figure->AddComponent<korvane::Animator>();
    for (const std::string& name : names) animator->AddState(name);
    for (const std::string& path : paths) {
      korvane::GameObject* parent = figure;
      for (size_t start = 0; start < path.size();) {
        const size_t slash = std::min(path.find('/', start), path.size());
        parent = world.Create(path.substr(start, slash - start), parent);
        start = slash + 1;
      }
    }
  });
  engine->LoadSceneNow(0);
  for (const std::string& name : names) {
    animator->Play(name);
    for (int i = 0; i < kClipFrames / static_cast<int>(names.size()) + 1; ++i) engine->Frame();
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const nlohmann::json doc = nlohmann::json::parse(data, data + size, nullptr, false);
  if (doc.is_discarded()) return 0;  // the JSON parser's own refusal; Assets::Open reports it
  FightOver(doc);
  PlayClips(doc);
  korvane::Log::Clear();
  korvane::Menu::level = 0;
  return 0;
}
