// Content files on any bytes, read through the game's own checks. An input is a content file's
// path on its first line (one the game reads at run time; another path picks one of them by its
// bytes) and the file's text after it. The game is built over it, the menu played for a moment
// and a battle played by the bot, so a file the checks let through must also play; the text is
// also loaded as an animation clip file, and every clip played on a figure with the parts its
// tracks name. A refused file is fine; a crash or a sanitizer report is not.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "../tests/reliability/content_play.h"
#include "menu/menu.h"
#include "platform/animator.h"
#include "platform/content_file.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/scene_manager.h"
#include "platform/settings_store.h"
#include "platform/world.h"
#include "scenes/battle_scene.h"
#include "scenes/game_scenes.h"

namespace {

namespace fs = std::filesystem;
constexpr const char* kContent = KORVANE_SOURCE_DIR "/content";
constexpr double kBattleSeconds = 5;  // past the countdown and into the first wave
constexpr int kClipFrames = 90;

const fs::path& Overrides() {
  static const fs::path folder = [] {
    fs::path f = fs::temp_directory_path() / ("korvane_content_fuzz_" + std::to_string(::getpid()));
    fs::create_directories(f);
    std::atexit([] { fs::remove_all(Overrides()); });
    return f;
  }();
  return folder;
}

std::unique_ptr<korvane::Engine> NewEngine() {
  korvane::EngineDef def;
  def.store = std::make_unique<korvane::MemorySettingsStore>();
  return std::make_unique<korvane::Engine>(std::move(def));
}

// The file the input names, or one picked by the name's bytes.
fs::path FileNamed(std::string_view name) {
  static const std::vector<fs::path> files = korvane::content_play::FilesTheGameReads(kContent);
  for (const fs::path& f : files)
    if (f.string() == name) return f;
  return files[std::hash<std::string_view>()(name) % files.size()];
}

void PlayOver(std::string_view name, std::string_view text) {
  const fs::path file = FileNamed(name);
  fs::remove_all(Overrides());
  fs::create_directories((Overrides() / file).parent_path());
  std::ofstream(Overrides() / file, std::ios::binary) << text;
  if (const auto fault = korvane::content_play::Play(kContent, Overrides(), kBattleSeconds)) {
    std::fprintf(stderr, "content_fuzz: %s: %s\n", file.string().c_str(), fault->c_str());
    std::abort();
  }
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
  const auto* text = reinterpret_cast<const char*>(data);
  const std::string_view input(text, size);
  const size_t newline = std::min(input.find('\n'), input.size());
  const std::string_view body = input.substr(std::min(newline + 1, input.size()));
  // Nested past what the game reads, the file is refused by the game's reader before it is
  // parsed; this harness does not parse it, as printing it back would recurse.
  const bool deep = !korvane::NestingError(body).empty();
  const nlohmann::json doc =
      deep ? nlohmann::json() : nlohmann::json::parse(body.begin(), body.end(), nullptr, false);
  if (doc.is_discarded()) return 0;  // the JSON parser's own refusal; Assets::Open reports it
  PlayOver(input.substr(0, newline), body);
  if (!deep) PlayClips(doc);
  korvane::Log::Clear();
  korvane::Menu::level = 0;
  return 0;
}
