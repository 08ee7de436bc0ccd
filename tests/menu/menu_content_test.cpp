// The menu's content is checked before the game starts.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/common/content_dirs.h"
#include "backends/headless/headless_host.h"
#include "platform/content_reader.h"
#include "platform/engine.h"
#include "platform/scene_manager.h"
#include "scenes/menu_scene.h"

namespace {

namespace fs = std::filesystem;

// An override folder whose menu/briefing.json replaces the game's own.
fs::path BriefingOverride(const char* json) {
  // Both cases use the same folder. Opening the file for writing empties it first, so the second
  // briefing replaces the first.
  fs::path dir = fs::path(::testing::TempDir()) / "korvane_menu_override";
  fs::create_directories(dir / "menu");
  std::ofstream(dir / "menu" / "briefing.json") << json;
  return dir;
}

TEST(MenuContent, BriefingRewardsMustMatchTheBattlesCoinReward) {
  // The first list has all twenty entries with only the last one wrong; the second stops after
  // two. Both the values and the length must therefore be compared.
  const char* refused[] = {
      R"({"reward": [50, 75, 100, 125, 150, 175, 200, 225, 250, 275, 300, 325, 350, 375, 400, 425, 450, 475, 500, 999]})",
      R"({"reward": [50, 75]})",
  };
  for (const char* json : refused) {
    SCOPED_TRACE(json);
    korvane::Engine engine;
    try {
      korvane::RegisterMenuScene(engine, {korvane::DefaultContentDir(), BriefingOverride(json)});
      // Reached only when nothing was thrown.
      ADD_FAILURE() << "a briefing that promises other rewards was accepted";
    } catch (const korvane::ContentError& e) {
      const std::string message = e.what();
      // The message must name both files, since either one could be the one to correct.
      EXPECT_NE(message.find("menu/briefing.json"), std::string::npos) << message;
      EXPECT_NE(message.find("battle/tables.json"), std::string::npos) << message;
    }
    // The refusal has to come before the scene is registered, so that no half-checked menu can be
    // loaded.
    EXPECT_FALSE(engine.scenes().Has(0));
  }
}

}  // namespace
