// Level tables the fuzzer found (fuzz/content_fuzz.cpp): each must be refused with a message
// that names the file and the place, before anything is played.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "menu/menu.h"
#include "platform/content_reader.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/settings_store.h"
#include "scenes/battle_scene.h"
#include "scenes/game_scenes.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;

TEST(LevelTableFuzzCases, AWaveTooLargeToCountIsRefused) {
  struct Case {
    const char* wave;
    const char* where;
  };
  // Counts that each pass on their own but whose sum, in a wave or in the whole level, is
  // beyond a 32-bit count of enemies.
  const Case cases[] = {
      {R"({"goblin": 2147483647, "sheleman": 1, "witch": 0, "boss": 0})", "/levels/0/wave/0"},
      {R"({"goblin": 2147483647, "sheleman": 0, "witch": 0, "boss": 2147483647})",
       "/levels/0/wave/0"},
      {R"({"goblin": 0, "sheleman": 1073741824, "witch": 1073741824, "boss": 0})",
       "/levels/0/wave/0"},
      {R"({"goblin": 1073741824, "sheleman": 0, "witch": 0, "boss": 0},
          {"goblin": 1073741824, "sheleman": 0, "witch": 0, "boss": 0})",
       "/levels/0"},
  };
  const fs::path overrides =
      fs::temp_directory_path() / ("korvane_level_cases_" + std::to_string(::getpid()));
  fs::create_directories(overrides / "battle");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.wave);
    std::ofstream(overrides / "battle/levels.json")
        << R"({"levels": [{"unitPerLevel": 4, "wave": [)" << c.wave << "]}]}";
    EngineDef def;
    def.store = std::make_unique<MemorySettingsStore>();
    Engine engine(std::move(def));
    RegisterGameScenes(engine, {.contentDir = KORVANE_SOURCE_DIR "/content"});
    RegisterBattleScene(engine, {KORVANE_SOURCE_DIR "/content", overrides});
    Menu::level = 0;
    try {
      engine.LoadSceneNow(kBattleSceneIndex);
      ADD_FAILURE() << "the table was taken";
    } catch (const ContentError& e) {
      const std::string message = e.what();
      EXPECT_NE(message.find("battle/levels.json: " + std::string(c.where)), std::string::npos)
          << message;
    }
    Log::Clear();
  }
  fs::remove_all(overrides);
}

}  // namespace
}  // namespace korvane
