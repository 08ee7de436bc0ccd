// The battle's tables are checked when the scene is built: a table too short for the stored
// levels or the level table, a wave with no enemy or a negative count is refused by name.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "menu/challenge.h"
#include "menu/endless_choice.h"
#include "menu/menu.h"
#include "platform/content_reader.h"
#include "platform/engine.h"
#include "platform/settings_store.h"
#include "scenes/battle_scene.h"
#include "scenes/game_scenes.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;

// The tests read the content of the source tree. One spoils a single entry at a time and expects
// the scene load to refuse it; the other loads the files as they are and checks balance rules the
// loader is not asked about here.
constexpr const char* kContent = KORVANE_SOURCE_DIR "/content";

// Parses the file afresh on each call, so a case may spoil its copy without touching the next
// one's. A file that cannot be opened ends in a parse exception, not in an empty document.
nlohmann::json Read(const char* file) {
  std::ifstream in(fs::path(kContent) / "battle" / file);
  return nlohmann::json::parse(in);
}

// One edit to one file and the place the refusal must name. spoil is a plain function pointer, so
// its lambdas can capture nothing.
struct Case {
  const char* name;
  const char* file;  // battle/<file> is replaced
  void (*spoil)(nlohmann::json&);
  const char* where;       // expected in the message after the file
  bool challenge = false;  // read only when level 1's challenge is fought
};

// Each entry breaks one rule and leaves the rest of its file as shipped, so the message can only
// be about that edit. Erasing from an array takes an index and moves later entries down: erase(9)
// on ten castle values leaves nine, and the path then names the table, not an entry.
const Case kCases[] = {
    {"castle table of nine", "tables.json", [](nlohmann::json& j) { j["castleHp"].erase(9); },
     "/castleHp"},
    {"army table of nine", "tables.json", [](nlohmann::json& j) { j["armySize"].erase(0); },
     "/armySize"},
    {"mana table of nine", "tables.json", [](nlohmann::json& j) { j["manaFillSpeed"].erase(3); },
     "/manaFillSpeed"},
    {"rewards short of the levels", "tables.json",
     [](nlohmann::json& j) { j["coinReward"].erase(19); }, "/coinReward"},
    {"negative reward", "tables.json", [](nlohmann::json& j) { j["coinReward"][4] = -5; },
     "/coinReward/4"},
    {"wave with no enemy", "levels.json",
     [](nlohmann::json& j) {
       // A braced list of pairs that each begin with a string becomes a JSON object, here a wave
       // whose counts are all valid alone but add up to nobody.
       j["levels"][2]["wave"][1] = {{"goblin", 0}, {"sheleman", 0}, {"witch", 0}, {"boss", 0}};
     },
     "/levels/2/wave/1"},
    {"negative count", "levels.json",
     [](nlohmann::json& j) { j["levels"][0]["wave"][0]["goblin"] = -1; },
     "/levels/0/wave/0/goblin"},
    {"level without waves", "levels.json",
     [](nlohmann::json& j) { j["levels"][5]["wave"] = nlohmann::json::array(); }, "/levels/5/wave"},
    {"missing count", "levels.json",
     [](nlohmann::json& j) { j["levels"][1]["wave"][0].erase("witch"); }, "/levels/1/wave/0/witch"},
    {"unknown layer", "physics.json", [](nlohmann::json& j) { j["meet"][0][1] = "enemies"; },
     "/meet/0/1"},
    {"layer pair of one", "physics.json", [](nlohmann::json& j) { j["meet"][0].erase(1); },
     "/meet/0"},
    {"collider of no width", "layout.json", [](nlohmann::json& j) { j["boss"]["collider"][0] = 0; },
     "/boss/collider/0"},
    {"field upside down", "layout.json", [](nlohmann::json& j) { j["field"]["top"] = 0.1; },
     "/field/top"},
    {"sorting order past 16 bits", "layout.json",
     [](nlohmann::json& j) { j["castle"]["order"] = 40000; }, "/castle/order"},
    {"scenery over the castle", "layout.json",
     [](nlohmann::json& j) { j["scenery"][0]["at"][0] = 0.05; }, "/scenery/0/at/0"},
    {"scenery under the slot row", "layout.json",
     [](nlohmann::json& j) { j["scenery"][1]["at"][1] = 0.1; }, "/scenery/1/at/1"},
    {"scenery of no figure", "layout.json",
     [](nlohmann::json& j) { j["scenery"][1]["rig"] = "tree"; }, "/scenery/1/rig"},
    {"scenery sorted by no component", "layout.json",
     [](nlohmann::json& j) { j["scenery"][0]["sorter"] = "Sorter"; }, "/scenery/0/sorter"},
    {"endless bosses past what a battle holds", "endless.json",
     [](nlohmann::json& j) { j["moreBossesEvery"] = 1; }, "/moreBossesEvery"},
    {"daily range upside down", "endless.json",
     [](nlohmann::json& j) {
       // Two bare numbers become an array, not an object: the range starts at 4 and ends at 2, and
       // the end, index 1, is the entry refused.
       j["goblin"]["dailyStart"] = {4, 2};
     },
     "/goblin/dailyStart/1"},
    {"endless waves past a level's", "endless.json", [](nlohmann::json& j) { j["waves"] = 101; },
     "/waves"},
    {"endless kind that never grows", "endless.json",
     [](nlohmann::json& j) { j["witch"]["every"] = 0; }, "/witch/every"},
    {"no coins for a wave", "endless.json",
     [](nlohmann::json& j) { j["waveCoins"] = nlohmann::json::array(); }, "/waveCoins"},
    {"a challenge short of the levels", "challenges.json",
     [](nlohmann::json& j) { j["levels"].erase(19); }, "/levels", true},
    {"challenge rewards short of the levels", "challenges.json",
     [](nlohmann::json& j) { j["coinReward"].erase(3); }, "/coinReward", true},
    {"a challenge's wave with no enemy", "challenges.json",
     [](nlohmann::json& j) {
       j["levels"][7]["wave"][0] = {{"goblin", 0}, {"sheleman", 0}, {"witch", 0}, {"boss", 0}};
     },
     "/levels/7/wave/0", true},
};

// An endless battle is built, so that its recipe is read too; the campaign's tables are read
// before it. A challenge's table is read only for the challenge, of level 2 here.
TEST(BattleContentTest, RefusedTablesNameTheFileAndTheEntry) {
  // Every case gets its own overrides folder, store and engine, so one refusal cannot affect the
  // next.
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // The process id keeps test processes running at the same time out of each other's folder.
    const fs::path overrides =
        fs::temp_directory_path() / ("korvane_battle_content_" + std::to_string(::getpid()));
    fs::create_directories(overrides / "battle");
    nlohmann::json doc = Read(c.file);
    c.spoil(doc);
    // The stream is a temporary, closed and flushed at the end of this statement, so the whole
    // file is on disk before the scene reads it.
    std::ofstream(overrides / "battle" / c.file) << doc.dump();

    EngineDef def;
    def.store = std::make_unique<MemorySettingsStore>();
    // Settings have to be written before the store moves into the engine with def.
    def.store->SetInt("stars1", 3);
    // The battle is chosen through statics, so all three are set for every case: a challenge runs
    // in campaign mode at index 1, the others run endless with -1 for no challenge.
    EndlessChoice::mode = c.challenge ? EndlessChoice::kCampaign : EndlessChoice::kEndless;
    Challenge::level = c.challenge ? 1 : -1;
    Menu::level = c.challenge ? 1 : 19;
    Engine engine(std::move(def));
    RegisterGameScenes(engine, {kContent});
    // The battle scene is registered a second time, now with the overrides folder. The expected
    // message names a file in that folder, so the load below has to go through this registration.
    RegisterBattleScene(engine, {kContent, overrides});
    try {
      engine.LoadSceneNow(kBattleSceneIndex);
      // Records the failure without leaving the loop, so the folder is still removed and the
      // remaining cases still run.
      ADD_FAILURE() << "the battle was built";
    } catch (const ContentError& e) {
      const std::string message = e.what();
      const std::string expected =
          (overrides / "battle" / c.file).generic_string() + ": " + c.where;
      // True only when the message starts with the expected text, such as ".../battle/tables.json:
      // /castleHp"; the reason after it may be worded freely.
      EXPECT_EQ(message.rfind(expected, 0), 0u) << message;
    }
    // Otherwise this case's spoiled file would still override the shipped one in the next case,
    // which could then be refused for the wrong entry.
    fs::remove_all(overrides);
  }
  // Back to a plain campaign battle at the first level, since later tests in the process see the
  // same statics.
  EndlessChoice::mode = EndlessChoice::kCampaign;
  Challenge::level = -1;
  Menu::level = 0;
}

TEST(BattleContentTest, TheShippedTablesFitTheRules) {
  EngineDef def;
  def.store = std::make_unique<MemorySettingsStore>();
  Engine engine(std::move(def));
  RegisterGameScenes(engine, {kContent});
  EXPECT_NO_THROW(engine.LoadSceneNow(kBattleSceneIndex));
  // Each mode is loaded once so that the endless recipe is read and accepted too.
  for (const int mode : {EndlessChoice::kEndless, EndlessChoice::kDaily}) {
    EndlessChoice::mode = mode;
    EXPECT_NO_THROW(engine.LoadSceneNow(kBattleSceneIndex));
  }
  EndlessChoice::mode = EndlessChoice::kCampaign;

  // Held by value: the document Read returns is gone after this line.
  const nlohmann::json levels = Read("levels.json")["levels"];
  ASSERT_EQ(levels.size(), 20u);
  int bosses = 0, previous = 0;
  for (const auto& level : levels) {
    int size = 0;
    for (const auto& w : level["wave"]) {
      // Bosses are left out of this limit, as they are cloned from templates and not taken from a
      // pool of ten.
      for (const char* kind : {"goblin", "sheleman", "witch"})
        EXPECT_LE(w[kind].get<int>(), 10) << "a pool holds ten";
      size += w["goblin"].get<int>() + w["sheleman"].get<int>() + w["witch"].get<int>() +
              w["boss"].get<int>();
      bosses += w["boss"].get<int>();
    }
    // Size counts every enemy of the level, bosses included. Equal neighbours pass; only a level
    // smaller than the one before it fails.
    EXPECT_GE(size, previous) << "levels grow";
    previous = size;
  }
  EXPECT_GT(bosses, 0);

  // Each level's challenge has more waves than the level, each at least as large as the level's
  // wave in its place, and pays more.
  const nlohmann::json challenges = Read("challenges.json");
  // Both tables are indexed with the same i below, and indexing a const JSON array past its end is
  // not checked, so a mismatch has to stop the test.
  ASSERT_EQ(challenges["levels"].size(), levels.size());
  const auto size = [](const nlohmann::json& w) {
    return w["goblin"].get<int>() + w["sheleman"].get<int>() + w["witch"].get<int>() +
           w["boss"].get<int>();
  };
  for (size_t i = 0; i < levels.size(); ++i) {
    SCOPED_TRACE("challenge " + std::to_string(i + 1));
    const nlohmann::json& waves = challenges["levels"][i]["wave"];
    const nlohmann::json& own = levels[i]["wave"];
    ASSERT_GT(waves.size(), own.size());
    for (size_t w = 0; w < waves.size(); ++w) {
      // Waves beyond the level's own are held against its last one. With two own waves and three
      // in the challenge, the pairs are 0 with 0, 1 with 1 and 2 with 1. The subtraction needs at
      // least one own wave, which the loader's rule against levels without waves ensures.
      EXPECT_GE(size(waves[w]), size(own[std::min(w, own.size() - 1)])) << "wave " << w + 1;
      for (const char* kind : {"goblin", "sheleman", "witch"})
        EXPECT_LE(waves[w][kind].get<int>(), 10) << "a pool holds ten";
    }
    EXPECT_GT(challenges["coinReward"][i].get<int>(),
              Read("tables.json")["coinReward"][i].get<int>());
  }
}

}  // namespace
}  // namespace korvane
