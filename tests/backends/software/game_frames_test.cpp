// Frames of the real game drawn by the software rasteriser with the built atlas, checked
// against what the layout says they show rather than against stored images: the key pictures
// show where the draw list puts them, uncovered, and no picture is missing.
#include <gtest/gtest.h>

#include <sstream>

#include "app/common/app_options.h"
#include "app/common/content_dirs.h"
#include "app/common/screenshot.h"
#include "app/sim/script_runner.h"
#include "backends/headless/headless_host.h"
#include "backends/software/software_renderer.h"
#include "menu/menu.h"
#include "menu/progress_keys.h"
#include "platform/assets.h"
#include "platform/host/draw_list.h"
#include "scenes/battle_scene.h"
#include "scenes/game_scenes.h"

namespace korvane {
namespace {

// A test loads a scene, steps some frames and renders the screen; ExpectShown then looks each
// named picture up in the engine's draw list, and Shown draws that item alone and compares the two
// images pixel by pixel. Expectations thus follow the draw list, so a changed layout needs no new
// reference image. MissingPixels is the separate check for pictures that could not be found.
class GameFrames : public ::testing::Test {
 protected:
  GameFrames() : engine_(Def()) { RegisterGameScenes(engine_, {DefaultContentDir()}); }

  // Static because it runs in the constructor's initialiser list, before engine_ exists.
  static EngineDef Def() {
    EngineDef def;
    def.assets = LoadGameAssets({DefaultContentDir(), {}}, KORVANE_BINARY_DIR);
    return def;
  }

  // The share of the item's opaque pixels that the frame shows as the item alone draws them.
  double Shown(const RgbaImage& frame, const DrawItem& item) {
    // Built at the first call and kept for the rest of the process, so the atlas is loaded once
    // however many pictures are compared.
    static const SoftwareRenderer alone(
        LoadAtlasArt(engine_.assets(), BuiltContentDir() / "art/atlas.json"));
    // Starts fully transparent, so afterwards alpha tells which pixels the item itself covers.
    RgbaImage mine{frame.width, frame.height, std::vector<std::uint8_t>(frame.pixels.size(), 0)};
    std::vector<Quad> quads;
    AppendQuads(item, {}, 0, quads);
    for (const Quad& q : quads) alone.DrawQuad(q, mine);
    int opaque = 0, same = 0;
    for (int y = 0; y < frame.height; ++y) {
      for (int x = 0; x < frame.width; ++x) {
        const std::uint8_t* m = mine.At(x, y);
        // Soft edges and translucent parts mix with what lies behind them in the real frame, so
        // they could not match the item drawn alone.
        if (m[3] < 250) continue;
        ++opaque;
        const std::uint8_t* f = frame.At(x, y);
        if (std::abs(m[0] - f[0]) <= 4 && std::abs(m[1] - f[1]) <= 4 && std::abs(m[2] - f[2]) <= 4)
          ++same;
      }
    }
    // An item with no opaque pixel on the screen counts as 0, not as a division by zero, and so
    // fails ExpectShown. With 800 of 1000 opaque pixels matching the result is 0.8, above the 0.75
    // asked for.
    return opaque ? static_cast<double>(same) / opaque : 0;
  }

  // Returns the first item with that picture, or null. The pointer leads into the draw list, so
  // use it before the list is built again.
  const DrawItem* Find(const char* picture) {
    for (const DrawItem& item : engine_.drawList().items())
      if (item.picture && item.picture->name == picture) return &item;
    return nullptr;
  }

  void ExpectShown(const RgbaImage& frame, std::initializer_list<const char*> pictures) {
    for (const char* name : pictures) {
      const DrawItem* item = Find(name);
      // The assertion leaves only this function: later names go unchecked, but the calling test
      // runs on.
      ASSERT_NE(item, nullptr) << name << " is not in the draw list";
      EXPECT_GT(Shown(frame, *item), 0.75) << name << " does not show where the draw list puts it";
    }
  }

  static int MissingPixels(const RgbaImage& frame) {
    int n = 0;
    for (int y = 0; y < frame.height; ++y) {
      const std::uint8_t* p = frame.At(0, y);
      for (int x = 0; x < frame.width; ++x, p += 4)
        if (p[0] == kMissingPictureColor.r && p[1] == kMissingPictureColor.g &&
            p[2] == kMissingPictureColor.b)
          ++n;
    }
    return n;
  }

  Engine engine_;
};

TEST_F(GameFrames, MenuShowsItsBackdropTitleAndNoMissingPicture) {
  engine_.LoadSceneNow(0);
  for (int i = 0; i < 5; ++i) engine_.Frame();
  const RgbaImage frame = RenderScreen(engine_);
  EXPECT_EQ(frame.width, 1280);
  EXPECT_EQ(frame.height, 720);
  EXPECT_EQ(MissingPixels(frame), 0);
  ExpectShown(frame, {"menu_bg", "menu_title"});
}

TEST_F(GameFrames, BattleAtTheCountdownShowsFieldCastleHudAndNoMissingPicture) {
  // A static that outlives the fixture, so the level is set here whatever an earlier test left in
  // it.
  Menu::level = 0;
  engine_.store().SetInt(progress_keys::kTutorial, 1);  // seen: no overlay over the field
  engine_.LoadSceneNow(kBattleSceneIndex);
  // Half a second in, well before the countdown ends, so its disc is still on the screen.
  for (int i = 0; i < 30; ++i) engine_.Frame();
  const RgbaImage frame = RenderScreen(engine_);
  EXPECT_EQ(MissingPixels(frame), 0);
  ExpectShown(frame, {"castle", "countdown_disc", "music_on", "btn_pause"});
}

TEST(ScreenshotCommand, WritesTheHeadlessFrameAsAPng) {
  const std::filesystem::path png =
      std::filesystem::path(::testing::TempDir()) / "korvane_menu.png";
  // A picture left by an earlier run would otherwise pass for this one if the command wrote
  // nothing.
  std::filesystem::remove(png);
  HeadlessHost host;
  RegisterGameScenes(host.engine(), {DefaultContentDir()});
  std::ostringstream out;
  ScriptRunner runner(host, out);
  runner.Execute("frames 3");
  runner.Execute("screenshot " + png.string());
  const RgbaImage shot = ReadPng(png);
  EXPECT_EQ(shot.width, 1280);
  EXPECT_EQ(shot.height, 720);
  // The size alone would also be right for a frame in which nothing was drawn.
  EXPECT_NE(shot.pixels, BlankScreen(1280, 720).pixels);
}

}  // namespace
}  // namespace korvane
