#pragma once
// The game played over changed content, for the content sweep and the content fuzzer: the
// content files the game reads at run time, and one round of play over a folder of
// replacements (the menu for a few frames, then a battle played by the bot).
#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/common/app_options.h"
#include "app/sim/autoplay.h"
#include "backends/headless/headless_host.h"
#include "menu/menu.h"
#include "platform/content_reader.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/settings_store.h"
#include "scenes/battle_scene.h"
#include "scenes/game_scenes.h"

namespace korvane::content_play {

// Relative to the content folder, sorted. Files read only by the build tools (the atlas
// packer's page groups, the synthesiser's sound definitions) are left out.
inline std::vector<std::filesystem::path> FilesTheGameReads(const std::filesystem::path& content) {
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(content)) {
    const std::filesystem::path relative = std::filesystem::relative(entry.path(), content);
    if (entry.is_regular_file() && relative.extension() == ".json" &&
        relative.begin()->string() != "sounds" && relative != "art/pages.json")
      files.push_back(relative);
  }
  std::sort(files.begin(), files.end());
  return files;
}

// Plays the game over `content` with the files of `overrides` in place of its own, from a
// store with every level open, a hero equipped and the tutorial seen, and builds the draw
// list of the menu and of the battle. A refusal of the content
// (a ContentError) is what damaged content should get: nullopt, as for a clean round. Any other
// exception is a fault of the game, returned as its message; a crash is one too, and ends the
// process.
inline std::optional<std::string> Play(const std::filesystem::path& content,
                                       const std::filesystem::path& overrides,
                                       double battleSeconds) {
  constexpr int kMenuFrames = 30;
  EngineDef def;
  def.store = std::make_unique<MemorySettingsStore>();
  for (const auto& [key, value] : {std::pair<const char*, int>{"Tutorial", 1},
                                   {"level", 19},
                                   {"coin", 5000},
                                   {"hero2", 1},
                                   {"usehero2", 1}})
    def.store->SetInt(key, value);
  Log::Clear();
  std::optional<std::string> fault;
  try {
    def.assets = LoadGameAssets({content, overrides});
    HeadlessHost host(std::move(def));
    RegisterGameScenes(host.engine(), {content.string(), overrides.string()});
    host.engine().LoadSceneNow(0);
    host.RunFrames(kMenuFrames);
    host.engine().drawList();  // what a window would draw of it
    Menu::level = 19;
    host.engine().LoadSceneNow(kBattleSceneIndex);
    Autoplay bot(host);
    bot.PlayBattle(battleSeconds);
    host.engine().drawList();
  } catch (const ContentError&) {
  } catch (const std::runtime_error& e) {
    // the bot finding no button to press in a changed layout is the bot's, not the game's
    if (std::string(e.what()).rfind("autoplay:", 0) != 0) fault = e.what();
  } catch (const std::exception& e) {
    fault = e.what();
  }
  Menu::level = 0;
  Log::Clear();
  return fault;
}

}  // namespace korvane::content_play
