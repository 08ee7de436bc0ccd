// Level tables the fuzzer found (fuzz/content_fuzz.cpp), and counts past what a battle holds:
// each must be refused with a message that names the file and the place, before anything is
// played.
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

// The first level's waves written over the real table; what loading the battle says, or "".
std::string BattleRefusal(const std::string& level) {
  const fs::path overrides =
      fs::temp_directory_path() / ("korvane_level_cases_" + std::to_string(::getpid()));
  fs::create_directories(overrides / "battle");
  std::ofstream(overrides / "battle/levels.json") << R"({"levels": [)" << level << "]}";
  EngineDef def;
  def.store = std::make_unique<MemorySettingsStore>();
  Engine engine(std::move(def));
  RegisterGameScenes(engine, {.contentDir = KORVANE_SOURCE_DIR "/content"});
  RegisterBattleScene(engine, {KORVANE_SOURCE_DIR "/content", overrides});
  Menu::level = 0;
  std::string refusal;
  try {
    engine.LoadSceneNow(kBattleSceneIndex);
  } catch (const ContentError& e) {
    refusal = e.what();
  }
  Log::Clear();
  fs::remove_all(overrides);
  return refusal;
}

std::string Waves(const std::string& wave, int times = 1) {
  std::string waves = R"({"unitPerLevel": 4, "wave": [)";
  for (int i = 0; i < times; ++i) waves += (i ? ", " : "") + wave;
  return waves + "]}";
}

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
  for (const Case& c : cases) {
    SCOPED_TRACE(c.wave);
    const std::string refusal = BattleRefusal(Waves(c.wave));
    EXPECT_NE(refusal.find("battle/levels.json: " + std::string(c.where)), std::string::npos)
        << refusal;
  }
}

// A wave of 100,000 bosses asked for about 1.6 TB (each boss is built twice with the battle,
// and the physics makes room for every pair of colliders); 20,000,000 ran to bad_alloc.
TEST(LevelTableFuzzCases, ACountPastWhatABattleHoldsIsRefusedNamingItsCap) {
  const std::string oneBoss = R"({"goblin": 0, "sheleman": 0, "witch": 0, "boss": 1})";
  struct Case {
    std::string level;
    const char* says;
  };
  const Case cases[] = {
      {Waves(R"({"goblin": 0, "sheleman": 0, "witch": 0, "boss": 100000})"),
       "/levels/0/wave/0/boss: expected an integer from 0 to 1000, found 100000"},
      {Waves(R"({"goblin": 0, "sheleman": 0, "witch": 0, "boss": 20000000})"),
       "/levels/0/wave/0/boss: expected an integer from 0 to 1000, found 20000000"},
      {Waves(R"({"goblin": 1001, "sheleman": 0, "witch": 0, "boss": 0})"),
       "/levels/0/wave/0/goblin: expected an integer from 0 to 1000, found 1001"},
      {Waves(oneBoss, 101), "/levels/0/wave: expected at most 100 waves, found an array of 101"},
      {Waves(R"({"goblin": 0, "sheleman": 0, "witch": 0, "boss": 60})", 2),
       "/levels/0/wave/1/boss: expected at most 100 bosses in the whole level, found 60"},
      {R"({"unitPerLevel": 1001, "wave": [)" + oneBoss + "]}",
       "/levels/0/unitPerLevel: expected an integer from 0 to 1000, found 1001"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level.substr(0, 120));
    const std::string refusal = BattleRefusal(c.level);
    EXPECT_NE(refusal.find("battle/levels.json: " + std::string(c.says)), std::string::npos)
        << refusal;
  }
  // At the caps the battle is built.
  EXPECT_EQ(
      BattleRefusal(Waves(R"({"goblin": 1000, "sheleman": 1000, "witch": 1000, "boss": 50})", 2)),
      "");
}

}  // namespace
}  // namespace korvane
