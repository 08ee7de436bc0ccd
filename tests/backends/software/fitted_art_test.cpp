// The art build keeps pictures at the size the game draws them, cuts their clear borders and
// flattens the band's middle layer into its rear one (content/art/pages.json). The same frame
// drawn from pages made that way and from full-size pages must look the same.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "backends/software/software_renderer.h"
#include "platform/assets.h"
#include "platform/draw_list.h"
#include "platform/engine.h"
#include "platform/sprite_renderer.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 1280, kHeight = 720;

class FittedArt : public testing::Test {
 protected:
  void TearDown() override { fs::remove_all(dir_); }

  // Runs the art build on a few of the game's pictures, with `pages` as pages.json when given.
  fs::path MakeAtlas(const std::string& name, const std::string& pages) {
    const fs::path out = dir_ / name;
    fs::create_directories(out);
    std::string command = std::string(KORVANE_BINARY_DIR) + "/tools/art/korvane-atlas --out " +
                          out.string() + " --font=regular32=" + kFont + ":32 --raw-pages";
    if (!pages.empty()) {
      std::ofstream(out / "pages.json") << pages;
      command += " --groups " + (out / "pages.json").string();
    }
    const fs::path art = fs::path(KORVANE_SOURCE_DIR) / "content/art";
    for (const char* svg : {"bg/bg0_behind", "bg/bg0_mid", "bg/bg0_infront", "units/archer0",
                            "units/sword2", "enemies/goblin"})
      command += " " + (art / (std::string(svg) + ".svg")).string();
    EXPECT_EQ(std::system((command + " >/dev/null").c_str()), 0) << command;
    return out / "atlas.json";
  }

  // A battle's look: the band's three layers over the screen, figures at the battle's scale
  // (0.3 under a camera of 80 pixels a unit), some mirrored, one turned.
  RgbaImage Draw(const fs::path& atlas) {
    Engine engine;
    std::string error;
    EXPECT_TRUE(engine.assets().LoadAtlasIndex(atlas.string(), error)) << error;
    engine.camera().orthographicSize = kHeight / 2.0f / 80;
    World& world = engine.world();
    int order = -32000;
    for (const char* layer : {"bg0_behind", "bg0_mid", "bg0_infront"}) {
      GameObject* o = world.Create(layer);
      o->localScale = {1.25f, 1.25f, 1};  // a picture pixel to a screen pixel
      auto* sprite = o->AddComponent<SpriteRenderer>();
      sprite->picture = engine.assets().GetPicture(layer);
      sprite->sortingOrder = order += 1000;
    }
    const char* figures[] = {"archer0", "sword2", "goblin"};
    for (int i = 0; i < 12; ++i) {
      GameObject* o = world.Create("figure");
      o->localPosition = {-7.0f + 1.2f * i, -2.0f + 0.3f * (i % 4), 0};
      o->localScale = {i % 2 ? -0.3f : 0.3f, 0.3f, 1};
      o->rotation = i == 5 ? 30.0f : 0.0f;
      o->AddComponent<SpriteRenderer>()->picture = engine.assets().GetPicture(figures[i % 3]);
    }
    engine.drawList().Build(world, engine.camera());
    SoftwareRenderer renderer(LoadAtlasArt(engine.assets(), atlas));
    RgbaImage frame = BlankScreen(kWidth, kHeight);
    renderer.Draw(engine.drawList(), frame);
    return frame;
  }

  static constexpr const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  fs::path dir_ = fs::temp_directory_path() / ("korvane_fitted_" + std::to_string(::getpid()));
};

TEST_F(FittedArt, AFrameFromFittedPagesLooksLikeOneFromFullSizePages) {
  const RgbaImage full = Draw(MakeAtlas("full", ""));
  const RgbaImage fitted = Draw(MakeAtlas("fitted", R"({"groups": [
      {"scale": 0.25, "trim": true, "pictures": ["units/*", "enemies/*"]},
      {"trim": true, "pictures": ["bg/*"]}],
    "flatten": [["bg0_mid", "bg0_behind"]]})"));
  ASSERT_EQ(full.pixels.size(), fitted.pixels.size());
  // Compared as the eye sees them, in blocks of 4 x 4 pixels: figures drawn at a quarter of
  // their size are sampled at other points, but each block keeps its colour.
  constexpr int kBlock = 4;
  double sum = 0;
  int worst = 0, blocks = 0;
  for (int by = 0; by < kHeight; by += kBlock)
    for (int bx = 0; bx < kWidth; bx += kBlock) {
      for (int c = 0; c < 3; ++c) {
        int a = 0, b = 0;
        for (int y = by; y < by + kBlock; ++y)
          for (int x = bx; x < bx + kBlock; ++x) {
            a += full.At(x, y)[c];
            b += fitted.At(x, y)[c];
          }
        const int difference = std::abs(a - b) / (kBlock * kBlock);
        sum += difference;
        worst = std::max(worst, difference);
      }
      ++blocks;
    }
  EXPECT_LT(sum / (3 * blocks), 0.6) << "mean difference of a block's colour";
  EXPECT_LT(worst, 80) << "the largest difference of a block's colour";
}

}  // namespace
}  // namespace korvane
