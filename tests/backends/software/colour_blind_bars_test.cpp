// Health bars safe for colour-blind players, judged on the software rasteriser's screenshot of a
// battle as a deuteranope and a protanope see it (Machado, Oliveira and Fernandes 2009, full
// severity, on linear RGB): with the setting on, an ally's bar and an enemy's still differ
// plainly in colour, and their marks differ in shape whatever the colours.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "app/common/app_options.h"
#include "app/common/screenshot.h"
#include "backends/quads/atlas_art.h"
#include "backends/software/software_renderer.h"
#include "battle/battle_looks.h"
#include "battle/game_manager.h"
#include "battle/object_pooling.h"
#include "menu/menu.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/settings_store.h"
#include "platform/world.h"
#include "scenes/battle_scene.h"
#include "scenes/game_scenes.h"

namespace korvane {
namespace {

using Rgb = std::array<double, 3>;
using Matrix = std::array<Rgb, 3>;

constexpr Matrix kDeuteranopia = {{{0.367322, 0.860646, -0.227968},
                                   {0.280085, 0.672501, 0.047413},
                                   {-0.011820, 0.042940, 0.968881}}};
constexpr Matrix kProtanopia = {{{0.152286, 1.052583, -0.204868},
                                 {0.114503, 0.786281, 0.099216},
                                 {-0.003882, -0.048116, 1.051998}}};

double Linear(double c) {
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

Rgb Seen(const std::uint8_t* p, const Matrix& m) {
  const Rgb in{Linear(p[0] / 255.0), Linear(p[1] / 255.0), Linear(p[2] / 255.0)};
  Rgb out{};
  for (int i = 0; i < 3; ++i)
    out[i] = std::clamp(m[i][0] * in[0] + m[i][1] * in[1] + m[i][2] * in[2], 0.0, 1.0);
  return out;
}

// CIE L*a*b* of a linear RGB colour (D65), for the distance between two colours as seen.
Rgb Lab(const Rgb& c) {
  const double x = (0.4124 * c[0] + 0.3576 * c[1] + 0.1805 * c[2]) / 0.95047;
  const double y = 0.2126 * c[0] + 0.7152 * c[1] + 0.0722 * c[2];
  const double z = (0.0193 * c[0] + 0.1192 * c[1] + 0.9505 * c[2]) / 1.08883;
  const auto f = [](double t) { return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116; };
  return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}

double Distance(const Rgb& a, const Rgb& b) {
  const Rgb la = Lab(a), lb = Lab(b);
  return std::hypot(la[0] - lb[0], la[1] - lb[1], la[2] - lb[2]);
}

class ColourBlindBars : public ::testing::Test {
 protected:
  void Build(bool safe) {
    renderer_.reset();
    engine_.reset();  // one engine at a time
    EngineDef def;
    def.assets = LoadGameAssets({DefaultContentDir(), {}}, KORVANE_BINARY_DIR);
    def.store = std::make_unique<MemorySettingsStore>();
    def.store->SetInt("Tutorial", 1);
    def.store->SetInt("colourbars", safe ? 1 : 0);
    engine_ = std::make_unique<Engine>(std::move(def));
    renderer_ = std::make_unique<SoftwareRenderer>(
        LoadAtlasArt(engine_->assets(), BuiltContentDir() / "art/atlas.json"));
    RegisterGameScenes(*engine_, {DefaultContentDir()});
    Menu::level = 0;
    engine_->LoadSceneNow(kBattleSceneIndex);
    engine_->Frame();
    // An archer and a goblin side by side in the open, standing still (time stopped).
    ally_ = Place(ObjectPooling::instance->pooledAcher[0], {-2, 0});
    enemy_ = Place(ObjectPooling::instance->pooledGoblin[0], {2, 0});
    engine_->time().timeScale = 0;
    engine_->Frame();
  }
  void TearDown() override {
    engine_.reset();
    Menu::level = 0;
  }

  GameObject* Place(GameObject* o, Vec3 at) {
    o->SetActive(true);
    o->SetPosition(at);
    return o;
  }

  RgbaImage Render() {
    engine_->drawList().Build(engine_->world(), engine_->camera());
    RgbaImage screen = BlankScreen(engine_->camera().pixelWidth(), engine_->camera().pixelHeight());
    renderer_->Draw(engine_->drawList(), screen);
    return screen;
  }

  // A screen pixel of a world point, in the image's rows (top first).
  std::array<int, 2> Pixel(Vec3 world, const RgbaImage& image) const {
    const Vec3 s = engine_->camera().WorldToScreen(world);
    return {static_cast<int>(s.x), image.height - 1 - static_cast<int>(s.y)};
  }

  // The middle of a full bar's fill, a few pixels in from its left end.
  const std::uint8_t* BarPixel(GameObject* figure, const RgbaImage& image) const {
    const auto at = Pixel(figure->FindChild("healthbar")->position(), image);
    return image.At(at[0] + 6, at[1]);
  }

  // Where the figure's mark shows: the pixels that change when it is switched off, in a
  // 9x9 grid over the box they fill.
  std::vector<bool> MarkShape(GameObject* figure, const Matrix& seen) {
    GameObject* mark = nullptr;
    for (GameObject* o : engine_->world().objects())
      if (o->name == BattleLooks::kMarkName && o->parent()->parent()->parent() == figure) mark = o;
    EXPECT_NE(mark, nullptr);
    const RgbaImage with = Render();
    mark->SetActive(false);
    const RgbaImage without = Render();
    mark->SetActive(true);
    const auto c = Pixel(mark->position(), with);
    int l = with.width, r = -1, t = with.height, b = -1;
    std::vector<std::array<int, 2>> changed;
    for (int y = std::max(0, c[1] - 30); y < std::min(with.height, c[1] + 30); ++y)
      for (int x = std::max(0, c[0] - 30); x < std::min(with.width, c[0] + 30); ++x)
        if (Distance(Seen(with.At(x, y), seen), Seen(without.At(x, y), seen)) > 10) {
          changed.push_back({x, y});
          l = std::min(l, x), r = std::max(r, x), t = std::min(t, y), b = std::max(b, y);
        }
    std::vector<bool> grid(81, false);
    if (r < l || b < t) return grid;
    for (auto [x, y] : changed) {
      const int cell = (y - t) * 9 / (b - t + 1) * 9 + (x - l) * 9 / (r - l + 1);
      grid[static_cast<size_t>(cell)] = true;
    }
    return grid;
  }

  std::unique_ptr<Engine> engine_;
  std::unique_ptr<SoftwareRenderer> renderer_;
  GameObject* ally_ = nullptr;
  GameObject* enemy_ = nullptr;
};

TEST_F(ColourBlindBars, AlliesAndEnemiesDifferInColourAndShapeAsDeuteranopesAndProtanopesSee) {
  struct Vision {
    const char* name;
    Matrix matrix;
  };
  const Vision visions[] = {{"deuteranopia", kDeuteranopia}, {"protanopia", kProtanopia}};
  Build(false);
  const RgbaImage plainShot = Render();
  std::vector<double> plain;
  for (const Vision& v : visions)
    plain.push_back(Distance(Seen(BarPixel(ally_, plainShot), v.matrix),
                             Seen(BarPixel(enemy_, plainShot), v.matrix)));
  Build(true);
  const RgbaImage safeShot = Render();
  for (size_t i = 0; i < std::size(visions); ++i) {
    const Vision& v = visions[i];
    SCOPED_TRACE(v.name);
    const double safe = Distance(Seen(BarPixel(ally_, safeShot), v.matrix),
                                 Seen(BarPixel(enemy_, safeShot), v.matrix));
    // Green against red reads close to one colour; blue against red stays far apart.
    EXPECT_GT(safe, 40) << "plain bars: " << plain[i];
    EXPECT_GT(safe, plain[i] * 1.5) << "plain bars: " << plain[i];
    const std::vector<bool> ally = MarkShape(ally_, v.matrix), enemy = MarkShape(enemy_, v.matrix);
    int both = 0, either = 0;
    for (size_t cell = 0; cell < ally.size(); ++cell) {
      both += ally[cell] && enemy[cell];
      either += ally[cell] || enemy[cell];
    }
    ASSERT_GT(either, 20) << "both marks show";
    EXPECT_LT(static_cast<double>(both) / either, 0.75) << "the round and the pointed mark";
  }
}

}  // namespace
}  // namespace korvane
