// References between content files are resolved when the battle is built: a rig that lacks a
// part or a sprite the figure's behaviour moves, a clip track naming a part its figure lacks, a
// picture (of a rig, a clip or an effect) the atlas does not have, or a hero placed off the
// screen is refused with the file, the place in it and the missing name, instead of a figure
// that crashes when it is first drawn or a part that silently never moves.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>

#include "app/common/content_dirs.h"
#include "backends/headless/headless_host.h"
#include "menu/menu.h"
#include "platform/assets.h"
#include "platform/content_reader.h"
#include "platform/log.h"
#include "scenes/battle_scene.h"
#include "scenes/game_scenes.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

struct Case {
  const char* file;     // relative to the content folder
  const char* pointer;  // the place changed
  const char* value;    // its new value, as JSON
  const char* message;  // what the refusal must say
};

void PrintTo(const Case& c, std::ostream* os) {
  *os << c.file << " " << c.pointer << " = " << c.value;
}

// The changed place as a test name: "shieldman_parts_9_object".
std::string NameOf(const ::testing::TestParamInfo<Case>& info) {
  std::string name = info.param.pointer + 1;
  for (char& ch : name)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return name;
}

class ContentReferences : public ::testing::TestWithParam<Case> {};

TEST_P(ContentReferences, AMissingReferenceRefusesTheBattleNamingIt) {
  const Case& c = GetParam();
  const fs::path content = DefaultContentDir();
  const fs::path overrides =
      fs::temp_directory_path() / ("korvane_references_" + std::to_string(::getpid()));
  fs::create_directories((overrides / c.file).parent_path());
  json doc = json::parse(std::ifstream(content / c.file));
  doc[json::json_pointer(c.pointer)] = json::parse(c.value);
  std::ofstream(overrides / c.file) << doc.dump();

  EngineDef def;
  def.assets = std::make_unique<Assets>(AssetsDef{content, overrides});
  std::string error;
  ASSERT_TRUE(def.assets->LoadAtlasIndex(KORVANE_BINARY_DIR "/art/atlas.json", error)) << error;
  HeadlessHost host(std::move(def));
  RegisterGameScenes(host.engine(), {content.string(), overrides.string()});
  Menu::level = 19;  // a level with bosses and shieldmen
  try {
    host.engine().LoadSceneNow(kBattleSceneIndex);
    ADD_FAILURE() << "the battle was built";
  } catch (const ContentError& e) {
    EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
  }
  Menu::level = 0;
  Log::Clear();
  fs::remove_all(overrides);
}

INSTANTIATE_TEST_SUITE_P(
    Rigs, ContentReferences,
    ::testing::Values(
        Case{"art/rigs.json", "/shieldman/parts/9/object", R"("headAlive2")",
             R"(art/rigs.json: /shieldman/parts: expected a part whose object is "headAlive")"},
        Case{"art/rigs.json", "/boss0/parts/12/object", R"("eyeDead2")",
             R"(art/rigs.json: /boss0/parts: expected a part whose object is "eyeDead")"},
        Case{
            "art/rigs.json", "/boss1/parts/12/sprite", R"("")",
            R"(art/rigs.json: /boss1/parts: expected a part with a picture whose sprite is "eyeDead")"},
        Case{
            "art/rigs.json", "/hero0/parts/12/sprite", R"("helmet")",
            R"(art/rigs.json: /hero0/parts: expected a part with a picture whose sprite is "helmetSpr")"},
        Case{
            "art/rigs.json", "/hero2/parts/16/sprite", R"("scarfSpr")",
            R"(art/rigs.json: /hero2/parts: expected a part with a picture whose sprite is "scarf")"},
        Case{
            "art/rigs.json", "/hero1/parts/3/picture", R"("no_such_picture")",
            R"(art/rigs.json: /hero1/parts/3/picture: expected the name of a picture in the atlas)"},
        Case{"anim/player/heroes.json", "/clips/1/tracks/0/path", R"("root/legX")",
             R"(anim/player/heroes.json: /clips/1/tracks/0/path: )"},
        Case{
            "anim/player/units.json", "/clips/0/tracks/0/keys/0/value", R"("archer9")",
            R"(anim/player/units.json: /clips/0/tracks/0/keys/0/value: expected the name of a picture in the atlas)"},
        Case{
            "battle/effects.json", "/castleDestroyEff/0/picture", R"("fx_stones")",
            R"(battle/effects.json: /castleDestroyEff/0/picture: expected the name of a picture in the atlas)"},
        Case{
            "battle/layout.json", "/scenery/0/rig", R"("ruinedWall")",
            R"(art/rigs.json: /ruinedWall/parts: expected a part with a picture whose sprite is "healdSpr")"},
        Case{"battle/player_units.json", "/hero/at/1", "2147483648",
             R"(battle/player_units.json: /hero/at/1: expected a number from 0 to 1)"}),
    NameOf);

}  // namespace
}  // namespace korvane
