#include "backends/sdl/sdl_window.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>

#include "../quads/raw_page_header.h"
#include "backends/sdl/sdl_loop.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/host/draw_list.h"
#include "platform/ui_elements.h"
#include "platform/world.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;

using Rgba = std::array<std::uint8_t, 4>;
constexpr int kScreen = 64;

// Asks colour once for each row and fills the row with it, so such a page changes only from top to
// bottom.
void WriteRawPage(const fs::path& file, std::uint32_t w, std::uint32_t h,
                  const std::function<Rgba(int row)>& colour) {
  std::string bytes = RawPageHeader(w, h);
  for (std::uint32_t row = 0; row < h; ++row) {
    const Rgba c = colour(static_cast<int>(row));
    for (std::uint32_t x = 0; x < w; ++x) bytes.append(reinterpret_cast<const char*>(c.data()), 4);
  }
  std::ofstream(file, std::ios::binary) << bytes;
}

// Five pages: one for every scene (red), the menu's (green), the battle's, larger than what is
// uploaded ahead after one frame (blue, its last 24 rows yellow), a band the battle makes only
// when drawn (16-bit, blue), and the glyph page.
class SdlWindowTest : public testing::Test {
 protected:
  // The values are page indices, used both in Picture and in HoldsPage. They must keep the order
  // of rawPages in the index that SetUp writes, with the glyph page after them.
  enum Page { kShared, kMenu, kBattle, kBand, kGlyphs };
  static constexpr Rgba kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255},
      kYellow{255, 255, 0, 255}, kWhite{255, 255, 255, 255};
  static constexpr int kBattleSide = 2048;

  // The driver is set before SDL_Init, which reads it; the dummy one shows no real window, so the
  // tests run without a display.
  static void SetUpTestSuite() {
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
  }
  static void TearDownTestSuite() { SDL_Quit(); }

  void SetUp() override {
    fs::create_directories(dir_);
    const auto flat = [](Rgba c) { return [c](int) { return c; }; };
    WriteRawPage(dir_ / "shared.rgba", 8, 8, flat(kRed));
    WriteRawPage(dir_ / "menu.rgba", 8, 8, flat(kGreen));
    WriteRawPage(dir_ / "battle.rgba", kBattleSide, kBattleSide,
                 [](int row) { return row >= kBattleSide - 24 ? kYellow : kBlue; });
    std::string band = RawPageHeader(8, 8, "KVRGB565");
    for (int i = 0; i < 8 * 8; ++i) band += std::string{'\x1f', '\0'};  // 5-6-5 blue
    std::ofstream(dir_ / "band.rgba", std::ios::binary) << band;
    WriteRawPage(dir_ / "font.rgba", 8, 8, flat(kWhite));
    std::ofstream(dir_ / "atlas.json") << R"({"pages": ["s.png", "m.png", "b.png", "d.png"],
      "rawPages": ["shared.rgba", "menu.rgba", "battle.rgba", "band.rgba"],
      "pageUse": [{"scene": "", "whenDrawn": false}, {"scene": "Menu", "whenDrawn": false},
                  {"scene": "Battle", "whenDrawn": false}, {"scene": "Battle", "whenDrawn": true}],
      "fontPage": "font.png", "rawFontPage": "font.rgba",
      "fontField": {"onEdge": 128, "perPixel": 32}, "fonts": {}})";
    window_ = std::make_unique<SdlWindow>(SdlWindowDef{"test", kScreen, kScreen, false, {}},
                                          LoadRawAtlas(dir_ / "atlas.json"));
    canvas_ = engine_.world().Create("Canvas");
    canvas_->SetScreenSpaceRoot(true);
  }
  void TearDown() override {
    window_.reset();
    fs::remove_all(dir_);
  }

  // A 16 px square of the page's pixels, its centre at (x, y) on the screen.
  void Show(Page page, float x, float y, int fromRow = 0) {
    // Each picture has its own allocation because the Image keeps a bare pointer to it, which must
    // stay valid when the vector grows with the next Show.
    pictures_.push_back(std::make_unique<Picture>(Picture{"p", page, 0, fromRow, 8, 8}));
    GameObject* o = engine_.world().Create("p", canvas_);
    o->SetLocalPosition({x, y, 0});
    o->AddComponent<RectTransform>()->size = {16, 16};
    o->AddComponent<Image>()->sprite = pictures_.back().get();
  }
  RgbaImage Draw() {
    list_.Build(engine_.world(), engine_.camera());
    RgbaImage shot;
    window_->Draw(list_, &shot);
    return shot;
  }
  static Rgba At(const RgbaImage& shot, int x, int y) {  // y up, as the screen's
    // The shot's rows count from the top: with 64 rows, y = 16 is row 64 - 1 - 16 = 47.
    const std::uint8_t* p = shot.At(x, shot.height - 1 - y);
    return {p[0], p[1], p[2], p[3]};
  }

  fs::path dir_ = fs::temp_directory_path() / ("korvane_window_" + std::to_string(::getpid()));
  Engine engine_{[] {
    EngineDef def;
    def.screenWidth = def.screenHeight = kScreen;
    return def;
  }()};
  GameObject* canvas_ = nullptr;
  std::vector<std::unique_ptr<Picture>> pictures_;
  DrawList list_;
  std::unique_ptr<SdlWindow> window_;
};

TEST_F(SdlWindowTest, APageBecomesATextureWhenFirstDrawnOnTheScreen) {
  Show(kMenu, 16, 16);
  // The square spans y from -108 to -92, so no part of it reaches the screen.
  Show(kBand, 16, -100);  // below the screen, as a panel waiting to slide in
  const RgbaImage shot = Draw();
  EXPECT_EQ(At(shot, 16, 16), kGreen);
  EXPECT_TRUE(window_->HoldsPage(kMenu));
  EXPECT_FALSE(window_->HoldsPage(kBand));
  EXPECT_FALSE(window_->HoldsPage(kShared)) << "no scene is shown, so nothing is made ahead";
}

TEST_F(SdlWindowTest, A16BitPageIsDrawnInItsColours) {
  Show(kBand, 16, 16);
  EXPECT_EQ(At(Draw(), 16, 16), kBlue);
}

TEST_F(SdlWindowTest, AScenesPagesAreMadeAheadAndTheOtherScenesDropped) {
  window_->ShowScene("Menu");
  for (int frame = 0; frame < 3; ++frame) Draw();
  EXPECT_TRUE(window_->HoldsPage(kShared));
  EXPECT_TRUE(window_->HoldsPage(kMenu));
  EXPECT_TRUE(window_->HoldsPage(kGlyphs));
  EXPECT_FALSE(window_->HoldsPage(kBattle));

  window_->ShowScene("Battle");
  // Checked before the next Draw: ShowScene itself drops the menu's page.
  EXPECT_FALSE(window_->HoldsPage(kMenu));
  EXPECT_TRUE(window_->HoldsPage(kShared));
  Draw();
  EXPECT_FALSE(window_->HoldsPage(kBattle)) << "16 MB take more than one frame's upload";
  // The bound lets an upload that never finishes fail the next check instead of looping for ever.
  for (int frame = 0; frame < 8 && !window_->HoldsPage(kBattle); ++frame) Draw();
  EXPECT_TRUE(window_->HoldsPage(kBattle));
  EXPECT_FALSE(window_->HoldsPage(kBand)) << "a band is made only when drawn";
}

TEST_F(SdlWindowTest, APageDrawnWhileHalfUploadedIsFinishedFirst) {
  window_->ShowScene("Menu");
  for (int frame = 0; frame < 3; ++frame) Draw();
  window_->ShowScene("Battle");
  Draw();  // the battle's page, the only one left to make, has its first rows now
  // If the page were already complete here, the rest of the test would pass without trying the
  // half-uploaded case, so it stops.
  ASSERT_FALSE(window_->HoldsPage(kBattle));
  // Rows 2036 to 2043 lie in the yellow strip, which starts at 2048 - 24 = 2024, at the end of the
  // page that is uploaded last. Yellow on the screen shows that the remaining rows arrived before
  // the quad was drawn; the second square takes rows 0 to 7, from the part already there.
  Show(kBattle, 16, 16, kBattleSide - 12);
  Show(kBattle, 48, 48);
  const RgbaImage shot = Draw();
  EXPECT_EQ(At(shot, 16, 16), kYellow);
  EXPECT_EQ(At(shot, 48, 48), kBlue);
  EXPECT_TRUE(window_->HoldsPage(kBattle));
}

// The desktop's conventions, through the events SDL hands the loop.
TEST_F(SdlWindowTest, LookingAwayTellsTheGameAndAltEnterTogglesFullScreen) {
  SDL_Window* sdl = nullptr;
  for (Uint32 id = 1; id < 16 && !sdl; ++id) sdl = SDL_GetWindowFromID(id);
  ASSERT_NE(sdl, nullptr);
  const auto push = [](SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); };
  const auto windowEvent = [&](SDL_WindowEventID what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = static_cast<Uint8>(what);
    push(e);
  };
  const auto key = [&](SDL_Keycode sym, Uint16 mod) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = mod;
    push(e);
  };
  const auto full = [&] { return (SDL_GetWindowFlags(sdl) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0; };
  int away = 0;
  SdlLoopHooks hooks;
  hooks.onAway = [&] { ++away; };
  const auto run = [&] {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    push(quit);
    RunSdlLoop(engine_, *window_, hooks);
  };

  SDL_PumpEvents();
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);  // what making the windows left behind
  for (SDL_WindowEventID what :
       {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_HIDDEN})
    windowEvent(what);
  windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
  run();
  EXPECT_EQ(away, 3) << "focus lost, minimised and hidden each pause; coming back does not";

  key(SDLK_RETURN, KMOD_NONE);
  run();
  EXPECT_FALSE(full()) << "Enter alone is a key of the game's";
  key(SDLK_RETURN, KMOD_LALT);
  run();
  EXPECT_TRUE(full());
  key(SDLK_KP_ENTER, KMOD_RALT);
  run();
  EXPECT_FALSE(full());
}

}  // namespace
}  // namespace korvane
