// Every text on every screen reads against the pixels around it, measured from the software
// rasteriser's screenshots (those korvane-sim screenshot writes): at least 4.5:1, or 3:1 for
// large bold text. A text's glyph pixels are those that change when the texts are left out
// and have the text's colour; the pixels within 2 px of them are its surroundings, and the
// figure is the median contrast of the text's colour against them. The same figure with the
// outlines left out is printed beside it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "app/common/app_options.h"
#include "app/common/screenshot.h"
#include "backends/headless/headless_host.h"
#include "backends/quads/atlas_art.h"
#include "backends/software/software_renderer.h"
#include "battle/game_manager.h"
#include "battle/ui_manager.h"
#include "menu/menu.h"
#include "menu/progress_keys.h"
#include "platform/assets.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/host/draw_list.h"
#include "platform/settings_store.h"
#include "platform/ui_elements.h"
#include "platform/world.h"
#include "scenes/battle_scene.h"
#include "scenes/game_scenes.h"
#include "scenes/menu_scene.h"

namespace korvane {
namespace {

double Channel(std::uint8_t v) {
  const double c = v / 255.0;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double Luminance(const std::uint8_t* p) {
  return 0.2126 * Channel(p[0]) + 0.7152 * Channel(p[1]) + 0.0722 * Channel(p[2]);
}

double Ratio(double a, double b) {
  return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

class TextContrast : public ::testing::Test {
 protected:
  TextContrast() : engine_(Def()), renderer_(Art()) {
    RegisterGameScenes(engine_, {DefaultContentDir()});
    engine_.store().SetInt(progress_keys::kCoin, 1234);
  }
  ~TextContrast() override { Menu::level = 0; }

  static EngineDef Def() {
    EngineDef def;
    def.assets = LoadGameAssets({DefaultContentDir(), {}}, KORVANE_BINARY_DIR);
    def.store = std::make_unique<MemorySettingsStore>();
    return def;
  }
  AtlasArt Art() { return LoadAtlasArt(engine_.assets(), BuiltContentDir() / "art/atlas.json"); }

  RgbaImage Render() {
    engine_.drawList().Build(engine_.world(), engine_.camera());
    RgbaImage screen = BlankScreen(engine_.camera().pixelWidth(), engine_.camera().pixelHeight());
    renderer_.Draw(engine_.drawList(), screen);
    return screen;
  }

  // The texts drawn in full colour whose middle no later picture covers (a panel hides what
  // lies behind it; what shows through its edges is not read).
  std::vector<Text*> ShownTexts() {
    const std::vector<DrawItem>& items = engine_.drawList().items();
    std::vector<Text*> texts;
    for (GameObject* o : engine_.world().objects()) {
      auto* t = o->GetComponent<Text>();
      if (!t || o->destroyed() || !o->activeInHierarchy() || !t->enabled || t->text.empty() ||
          t->color.a != 255)
        continue;
      const auto mine = std::find_if(items.begin(), items.end(), [&](const DrawItem& item) {
        return item.kind == DrawItem::Kind::Text && item.text.data() == t->text.data();
      });
      if (mine == items.end()) continue;
      const bool covered = std::any_of(mine, items.end(), [&](const DrawItem& item) {
        return item.kind == DrawItem::Kind::Image && item.color.a > 0 &&
               std::fabs(item.x - mine->x) * 2 < std::fabs(item.width) &&
               std::fabs(item.y - mine->y) * 2 < std::fabs(item.height);
      });
      if (!covered) texts.push_back(t);
    }
    return texts;
  }

  // The median contrast of the text's colour against the pixels within 2 px of its glyphs,
  // or a negative figure when too little of it shows (covered by a panel or off the screen).
  static double Contrast(const Text& text, const RgbaImage& with, const RgbaImage& without) {
    float l, b, r, t;
    text.gameObject()->GetComponent<RectTransform>()->ScreenRect(l, b, r, t);
    const int x0 = std::max(0, static_cast<int>(l) - 6), x1 = std::min(with.width, int(r) + 6);
    const int y0 = std::max(0, with.height - static_cast<int>(t) - 6),
              y1 = std::min(with.height, with.height - static_cast<int>(b) + 6);
    if (x1 - x0 < 3 || y1 - y0 < 3) return -1;
    const int w = x1 - x0;
    std::vector<char> core(static_cast<size_t>(w * (y1 - y0)), 0);
    int cores = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        const std::uint8_t *p = with.At(x, y), *q = without.At(x, y);
        const bool changed =
            std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 24;
        const bool inked = std::abs(p[0] - text.color.r) < 40 &&
                           std::abs(p[1] - text.color.g) < 40 && std::abs(p[2] - text.color.b) < 40;
        if (changed && inked) {
          core[static_cast<size_t>((y - y0) * w + x - x0)] = 1;
          ++cores;
        }
      }
    if (cores < 12) return -1;
    const std::uint8_t ink[3] = {text.color.r, text.color.g, text.color.b};
    const double inkLuminance = Luminance(ink);
    std::vector<double> around;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        if (core[static_cast<size_t>((y - y0) * w + x - x0)]) continue;
        bool near = false;
        for (int dy = -2; dy <= 2 && !near; ++dy)
          for (int dx = -2; dx <= 2 && !near; ++dx) {
            const int nx = x + dx, ny = y + dy;
            near = nx >= x0 && nx < x1 && ny >= y0 && ny < y1 &&
                   core[static_cast<size_t>((ny - y0) * w + nx - x0)];
          }
        if (near) around.push_back(Ratio(inkLuminance, Luminance(with.At(x, y))));
      }
    std::nth_element(around.begin(), around.begin() + around.size() / 2, around.end());
    return around[around.size() / 2];
  }

  // Measures every text shown now, with and without outlines, and expects each to read.
  void ExpectReadable(const std::string& screen) {
    SCOPED_TRACE(screen);
    const RgbaImage with = Render();  // builds the draw list ShownTexts reads
    const std::vector<Text*> texts = ShownTexts();
    std::vector<Color32> outlines;
    for (Text* t : texts) {
      outlines.push_back(t->outline);
      t->outline.a = 0;
    }
    const RgbaImage plain = Render();
    for (Text* t : texts) t->enabled = false;
    const RgbaImage without = Render();
    for (size_t i = 0; i < texts.size(); ++i) {
      texts[i]->enabled = true;
      texts[i]->outline = outlines[i];
    }
    for (Text* t : texts) {
      const double now = Contrast(*t, with, without);
      if (now < 0) continue;
      const double before = Contrast(*t, plain, without);
      const float shownSize = t->fontSize * std::fabs(t->gameObject()->lossyScale().y);
      // Bold from 14 pt (18.7 px) counts as large.
      const double least = t->bold && shownSize >= 18.66f ? 3.0 : 4.5;
      std::printf("contrast %-10s %-22s %-16s %5.1f:1 (without outline %4.1f:1)\n", screen.c_str(),
                  t->gameObject()->name.c_str(), t->text.substr(0, 16).c_str(), now, before);
      EXPECT_GE(now, least) << t->gameObject()->name << " \"" << t->text << "\"";
    }
  }

  // Every picture the screen draws lies on a page of its scene or of every scene, so that the
  // desktop makes no page of the other scene a texture for it.
  void ExpectOnScenePages(const std::string& scene, const std::string& screen) {
    static const RawAtlas atlas = LoadRawAtlas(BuiltContentDir() / "art/atlas.json");
    for (const DrawItem& item : engine_.drawList().items()) {
      if (!item.picture || item.picture->page < 0) continue;
      const std::string& of = atlas.use[static_cast<size_t>(item.picture->page)].scene;
      EXPECT_TRUE(of.empty() || of == scene)
          << screen << ": " << item.picture->name << " is on a page of the " << of;
    }
  }

  Menu& TheMenu() { return *engine_.world().Find("Menu")->GetComponent<Menu>(); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine_.Frame();
  }
  // The title shows at the game's first start only; a menu built again opens its main screen.
  void PastTheTitle() {
    if (!engine_.world().Find("TitleNotice")) return;
    const Vec2 anywhere{640, 360};
    engine_.input().QueuePointer({PointerEvent::Kind::Down, anywhere});
    engine_.Frame();
    engine_.input().QueuePointer({PointerEvent::Kind::Up, anywhere});
    Frames(3);
  }

  Engine engine_;
  SoftwareRenderer renderer_;
};

TEST_F(TextContrast, EveryMenuTextReadsAndEveryMenuPictureIsOnAMenuPage) {
  struct Screen {
    const char* name;
    std::function<void(Menu&)> open;
    int frames = 60;  // the slide-in panels are in place
  };
  const Screen screens[] = {
      {"main", [](Menu&) {}},
      {"map", [](Menu& m) { m.ToLevelSelect(); }},
      {"briefing",
       [](Menu& m) {
         m.ToLevelSelect();
         m.SelectLevel(0);
       }},
      {"upgrades",
       [](Menu& m) {
         m.ArmyUpgrade();
         m.UpgradeInfo(0);
       }},
      {"heroes", [](Menu& m) { m.HeroUpgrade(); }},
      {"credits", [](Menu& m) { m.ToCredit(); }},
      {"erase notice",
       [](Menu&) {
         Engine::Get().store().SetInt("coin", 100);
         Engine::Get().input().QueueKey("D");
       }},
      {"campaign end",
       [](Menu& m) {
         m.ToLevelSelect();
         for (GameObject* o : Engine::Get().world().objects())
           if (o->name == "CampaignEndShade") o->SetActive(true);
       }},
      {"loading",
       [](Menu& m) {
         m.ToLevelSelect();
         m.SelectLevel(0);
         m.PlayGame();
       },
       2},
  };
  engine_.LoadSceneNow(kMenuSceneIndex);
  Frames(5);
  ExpectReadable("title");
  ExpectOnScenePages("Menu", "title");
  for (const Screen& s : screens) {
    engine_.LoadSceneNow(kMenuSceneIndex);
    Frames(2);
    PastTheTitle();
    s.open(TheMenu());
    Frames(s.frames);
    ExpectReadable(s.name);
    ExpectOnScenePages("Menu", s.name);
  }
}

TEST_F(TextContrast, EveryBattleTextReadsAndEveryBattlePictureIsOnABattlePage) {
  struct Screen {
    const char* name;
    int tutorial;
    int frames;
    std::function<void(GameManager&, UIManager&)> open;
  };
  const Screen screens[] = {
      {"countdown", 1, 30, [](GameManager&, UIManager&) {}},
      {"field", 1, 200, [](GameManager&, UIManager&) {}},
      {"pause", 1, 30, [](GameManager& gm, UIManager&) { gm.Pause(0); }},
      {"won", 1, 30,
       [](GameManager& gm, UIManager& ui) {
         ui.SetWinNotice();
         gm.finishGameNotice->SetActive(true);
       }},
      {"lost", 1, 30,
       [](GameManager& gm, UIManager& ui) {
         ui.SetLoseNotice();
         gm.finishGameNotice->SetActive(true);
       }},
      {"tutorial", 0, 30, [](GameManager&, UIManager&) {}},
  };
  for (const Screen& s : screens) {
    engine_.store().SetInt(progress_keys::kTutorial, s.tutorial);
    Menu::level = 0;
    engine_.LoadSceneNow(kBattleSceneIndex);
    Frames(2);
    s.open(*GameManager::instance, *UIManager::instance);
    Frames(s.frames);
    ExpectReadable(s.name);
    ExpectOnScenePages("Battle", s.name);
  }
}

}  // namespace
}  // namespace korvane
