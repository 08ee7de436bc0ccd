// The art build keeps pictures at the size the game draws them, cuts their clear borders and
// flattens the band's middle layer into its rear one (content/art/pages.json). The same frame
// drawn from pages made that way and from full-size pages must look the same.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "backends/software/software_renderer.h"
#include "platform/assets.h"
#include "platform/engine.h"
#include "platform/host/draw_list.h"
#include "platform/sprite_renderer.h"
#include "platform/ui_elements.h"
#include "platform/world.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 1280, kHeight = 720;

class FittedArt : public testing::Test {
 protected:
  void TearDown() override { fs::remove_all(dir_); }

  // Runs the art build on `svgs` (a few of the game's pictures unless given), with `pages` as
  // pages.json when given.
  fs::path MakeAtlas(const std::string& name, const std::string& pages,
                     const std::vector<fs::path>& svgs = {}) {
    const fs::path out = dir_ / name;
    fs::create_directories(out);
    std::string command = std::string(KORVANE_BINARY_DIR) + "/tools/art/korvane-atlas --out " +
                          out.string() + " --font=regular=" + kFont + ":32 --raw-pages --glyphs " +
                          KORVANE_SOURCE_DIR + "/content/art/glyphs.json";
    if (!pages.empty()) {
      std::ofstream(out / "pages.json") << pages;
      command += " --groups " + (out / "pages.json").string();
    }
    const fs::path art = fs::path(KORVANE_SOURCE_DIR) / "content/art";
    for (const char* svg : {"bg/bg0_behind", "bg/bg0_mid", "bg/bg0_infront", "units/archer0",
                            "units/sword2", "enemies/goblin"})
      if (svgs.empty()) command += " " + (art / (std::string(svg) + ".svg")).string();
    for (const fs::path& svg : svgs) command += " " + svg.string();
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
      o->SetLocalScale({1.25f, 1.25f, 1});  // a picture pixel to a screen pixel
      auto* sprite = o->AddComponent<SpriteRenderer>();
      sprite->picture = engine.assets().GetPicture(layer);
      sprite->sortingOrder = order += 1000;
    }
    const char* figures[] = {"archer0", "sword2", "goblin"};
    for (int i = 0; i < 12; ++i) {
      GameObject* o = world.Create("figure");
      o->SetLocalPosition({-7.0f + 1.2f * i, -2.0f + 0.3f * (i % 4), 0});
      o->SetLocalScale({i % 2 ? -0.3f : 0.3f, 0.3f, 1});
      o->SetRotation(i == 5 ? 30.0f : 0.0f);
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

// A sign 202 x 102 px, solid in the middle with clear borders of 60, 54, 28 and 14 px (left,
// right, top, bottom), its pivot a quarter along its bottom edge.
constexpr const char* kSign = R"(<svg xmlns="http://www.w3.org/2000/svg" width="202" height="102"
  viewBox="0 0 202 102" data-pivot="0.25 0"><rect x="60" y="28" width="88" height="60"
  fill="#c03020"/></svg>)";

// Where a sign sliding from `from` by `step` a frame, turned by `rotation`, is first no longer on
// the screen: the step's number.
int StepsUntilGone(Engine& engine, const Picture* sign, Vec3 from, Vec3 step, float rotation) {
  GameObject* o = engine.world().Create("sign");
  o->SetRotation(rotation);
  auto* sprite = o->AddComponent<SpriteRenderer>();
  sprite->picture = sign;
  int n = 0;
  for (o->SetLocalPosition(from); sprite->isVisible() && n < 2000; ++n)
    o->SetLocalPosition(o->localPosition() + step);
  o->SetActive(false);
  return n;
}

struct Box {
  int left = kWidth, top = kHeight, right = -1, bottom = -1;
  bool operator==(const Box&) const = default;
};

// Round the pixels a frame shows the sign in: at least half of each, so that a zoomed page's
// softer edges do not count.
Box Painted(const RgbaImage& frame) {
  const RgbaImage blank = BlankScreen(kWidth, kHeight);
  Box box;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      if (std::abs(frame.At(x, y)[0] - blank.At(x, y)[0]) > 96) {
        box.left = std::min(box.left, x);
        box.right = std::max(box.right, x);
        box.top = std::min(box.top, y);
        box.bottom = std::max(box.bottom, y);
      }
  return box;
}

// The game's rules must not change with how the art was packed (a replay recorded headless ends
// alike in the browser, whose pages are neither cut nor zoomed): whether a sprite is on the
// screen asks its picture's whole frame, and a cut picture is still drawn inside that frame.
TEST_F(FittedArt, RulesSeeEachPictureWholeHoweverItsPagesWereFitted) {
  fs::create_directories(dir_ / "fixture");
  std::ofstream(dir_ / "fixture/sign.svg") << kSign;
  const std::vector<fs::path> svgs = {dir_ / "fixture/sign.svg"};
  struct Slide {
    const char* name;
    Vec3 from, step;
    float rotation;
  };
  // 72 pixels a unit: the screen reaches 8.89 units right and 5 up of its centre.
  const Slide slides[] = {
      {"out past the right edge", {8, 0, 0}, {0.004f, 0, 0}, 0},
      {"out past the top", {0, 4, 0}, {0, 0.004f, 0}, 0},
      {"turned, out past the left edge", {-8, 1, 0}, {-0.004f, 0, 0}, 90},
  };
  struct Seen {
    float width, height;
    std::vector<int> gone;  // per slide
    Box sprite, image;
  };
  const auto seen = [&](const fs::path& atlas) {
    Engine engine;
    std::string error;
    EXPECT_TRUE(engine.assets().LoadAtlasIndex(atlas.string(), error)) << error;
    const Picture* sign = engine.assets().GetPicture("sign");
    Seen out{static_cast<float>(sign->width), static_cast<float>(sign->height), {}, {}, {}};
    for (const Slide& slide : slides)
      out.gone.push_back(StepsUntilGone(engine, sign, slide.from, slide.step, slide.rotation));
    SoftwareRenderer renderer(LoadAtlasArt(engine.assets(), atlas));
    World& world = engine.world();
    // Drawn as a sprite, mirrored and turned, and as a UI image given the frame's size.
    GameObject* o = world.Create("sprite");
    o->SetLocalPosition({-2, -1, 0});
    o->SetLocalScale({-1.5f, 1.5f, 1});
    o->SetRotation(20);
    o->AddComponent<SpriteRenderer>()->picture = sign;
    engine.drawList().Build(world, engine.camera());
    RgbaImage frame = BlankScreen(kWidth, kHeight);
    renderer.Draw(engine.drawList(), frame);
    out.sprite = Painted(frame);
    o->SetActive(false);
    GameObject* canvas = world.Create("canvas");
    canvas->SetScreenSpaceRoot(true);
    GameObject* image = world.Create("image", canvas);
    image->SetLocalPosition({300, 200, 0});
    image->AddComponent<RectTransform>()->size = {404, 204};
    image->AddComponent<Image>()->sprite = sign;
    engine.drawList().Build(world, engine.camera());
    frame = BlankScreen(kWidth, kHeight);
    renderer.Draw(engine.drawList(), frame);
    out.image = Painted(frame);
    return out;
  };
  const Seen whole = seen(MakeAtlas("whole", "", svgs));
  EXPECT_EQ(whole.width, 202);
  EXPECT_EQ(whole.height, 102);
  const struct {
    const char *name, *folder, *pages;
    // Screen pixels. At a quarter the sign's 102 px are 25.5 page pixels, rasterised as 26 with
    // the pivot taken along those, so the drawing stands 2 of its pixels off, 4 screen pixels
    // in the image drawn twice its size.
    int drawnWithin;
  } fittings[] = {
      {"cut", "cut", R"({"groups": [{"trim": true, "pictures": ["fixture/*"]}]})", 0},
      {"cut and kept at a quarter", "quarter",
       R"({"groups": [{"scale": 0.25, "trim": true, "pictures": ["fixture/*"]}]})", 4},
  };
  for (const auto& fitting : fittings) {
    SCOPED_TRACE(fitting.name);
    const Seen fitted = seen(MakeAtlas(fitting.folder, fitting.pages, svgs));
    EXPECT_EQ(fitted.width, whole.width);
    EXPECT_EQ(fitted.height, whole.height);
    for (size_t i = 0; i < std::size(slides); ++i)
      EXPECT_EQ(fitted.gone[i], whole.gone[i]) << slides[i].name;
    for (const auto& [mine, theirs] :
         {std::pair{fitted.sprite, whole.sprite}, std::pair{fitted.image, whole.image}}) {
      EXPECT_NEAR(mine.left, theirs.left, fitting.drawnWithin);
      EXPECT_NEAR(mine.right, theirs.right, fitting.drawnWithin);
      EXPECT_NEAR(mine.top, theirs.top, fitting.drawnWithin);
      EXPECT_NEAR(mine.bottom, theirs.bottom, fitting.drawnWithin);
    }
  }
}

}  // namespace
}  // namespace korvane
