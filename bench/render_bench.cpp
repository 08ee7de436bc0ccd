// The desktop renderer's cost for a peak battle's draw list, against a plain SDL loop that
// draws the same quads with nothing of ours in between. The draw list is the busiest frame of
// a played battle: one wave of ten goblins, ten shieldmen, ten enemy witches and two bosses,
// against the player bot with the largest army and a hero. It needs a display (xvfb-run) and
// draws with whatever renderer SDL picks there (SDL_RENDER_DRIVER chooses one).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>
#define SDL_MAIN_HANDLED
#include <SDL.h>

#include "app/common/app_options.h"
#include "app/common/content_dirs.h"
#include "app/sim/autoplay.h"
#include "backends/headless/headless_host.h"
#include "backends/quads/atlas_art.h"
#include "backends/quads/draw_quads.h"
#include "backends/sdl/sdl_window.h"
#include "menu/menu.h"
#include "menu/progress_keys.h"
#include "platform/host/draw_list.h"
#include "platform/settings_store.h"
#include "scenes/battle_scene.h"
#include "scenes/game_scenes.h"

namespace {

namespace fs = std::filesystem;
using namespace korvane;

constexpr int kWidth = 1280, kHeight = 720;
constexpr double kBattleSeconds = 150;

// bench/render_bench/battle/levels.json: the one level, over the game's content.
std::string PeakLevel() {
  return (fs::path(DefaultContentDir()).parent_path() / "bench/render_bench").string();
}

// The played battle, kept running so that the pictures its draw list points at stay loaded.
struct PeakBattle {
  std::string level = PeakLevel();
  std::unique_ptr<HeadlessHost> host;
  AtlasArt art;
  DrawList busiest;

  PeakBattle() {
    EngineDef def;
    def.store = std::make_unique<MemorySettingsStore>();
    def.store->SetInt(progress_keys::kTutorial, 1);
    def.store->SetInt(progress_keys::UseHero(0), 1);
    for (std::string_view k : progress_keys::kUpgrade)
      def.store->SetInt(k, progress_keys::kTopUpgradeLevel);
    def.assets = LoadGameAssets({DefaultContentDir(), level});
    host = std::make_unique<HeadlessHost>(std::move(def));
    Engine& engine = host->engine();
    art = LoadAtlasArt(engine.assets(), BuiltContentDir() / "art/atlas.json");
    RegisterGameScenes(engine, {DefaultContentDir(), level});
    Menu::level = 0;
    engine.LoadSceneNow(kBattleSceneIndex);
    Autoplay bot(*host);
    for (double played = 0; played < kBattleSeconds; played += 1) {
      if (bot.PlayBattle(1).over) break;
      if (engine.drawList().items().size() > busiest.items().size()) busiest = engine.drawList();
    }
  }
};

PeakBattle* peak = nullptr;

// How many screens' worth of pixels the quads cover on the screen: what a renderer without a
// GPU fills, pixel by pixel. A turned quad counts its area in the share of its bounds that is
// on the screen.
double ScreensFilled(const std::vector<Quad>& quads) {
  double area = 0;
  for (const Quad& q : quads) {
    const QuadBounds b(q);
    const float bounds = (b.right - b.left) * (b.top - b.bottom);
    const float shown = std::max(0.0f, std::min(b.right, 1.0f * kWidth) - std::max(b.left, 0.0f)) *
                        std::max(0.0f, std::min(b.top, 1.0f * kHeight) - std::max(b.bottom, 0.0f));
    const Vec2 e1{q.corner[1].x - q.corner[0].x, q.corner[1].y - q.corner[0].y};
    const Vec2 e2{q.corner[3].x - q.corner[0].x, q.corner[3].y - q.corner[0].y};
    if (bounds > 0) area += std::fabs(e1.x * e2.y - e1.y * e2.x) * shown / bounds;
  }
  return area / (static_cast<double>(kWidth) * kHeight);
}

void Count(benchmark::State& state, const std::vector<Quad>& quads) {
  state.counters["draw_items"] = static_cast<double>(peak->busiest.items().size());
  state.counters["quads"] = static_cast<double>(quads.size());
  state.counters["screens_filled"] = ScreensFilled(quads);
}

// The process's CPU time in all its threads: llvmpipe rasterises in threads of its own, which
// the benchmark's own CPU time (the main thread's) leaves out.
double ProcessCpuMs() {
  rusage use{};
  getrusage(RUSAGE_SELF, &use);
  const auto ms = [](timeval t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
  return ms(use.ru_utime) + ms(use.ru_stime);
}

// Runs the frames of a benchmark, with the CPU time of all the process's threads per frame.
template <class Frame>
void Frames(benchmark::State& state, Frame frame) {
  const double cpuBefore = ProcessCpuMs();
  for (auto _ : state) frame();
  state.counters["process_cpu_ms"] =
      benchmark::Counter(ProcessCpuMs() - cpuBefore, benchmark::Counter::kAvgIterations);
}

// The game's window drawing the list: quads made from the draw items, one geometry call each.
void GameRenderer(benchmark::State& state) {
  SdlWindow window({"render_bench", kWidth, kHeight, false, {}},
                   LoadRawAtlas(BuiltContentDir() / "art/atlas.json"));
  window.Draw(
      peak->busiest);  // the window makes the pages it draws textures as it first draws them
  Frames(state, [&] { window.Draw(peak->busiest); });
  std::vector<Quad> quads;
  for (const DrawItem& item : peak->busiest.items())
    AppendQuads(item, peak->art.fonts, peak->art.fontPage(), quads);
  Count(state, quads);
}

// The least SDL can be asked to do for the same picture: the same textures, and the quads'
// vertices made once, before the loop.
void PlainSdlLoop(benchmark::State& state) {
  SDL_Window* window = SDL_CreateWindow("render_bench", SDL_WINDOWPOS_CENTERED,
                                        SDL_WINDOWPOS_CENTERED, kWidth, kHeight, 0);
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC);
  SDL_RenderSetLogicalSize(renderer, kWidth, kHeight);
  std::vector<SDL_Texture*> textures;
  for (const RgbaImage& page : peak->art.pages) {
    SDL_Texture* t = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC,
                                       page.width, page.height);
    SDL_UpdateTexture(t, nullptr, page.pixels.data(), page.width * 4);
    textures.push_back(t);
  }
  struct Drawn {
    SDL_Texture* texture;
    SDL_BlendMode blend;
    SDL_Vertex v[4];
  };
  std::vector<Quad> quads;
  for (const DrawItem& item : peak->busiest.items())
    AppendQuads(item, peak->art.fonts, peak->art.fontPage(), quads);
  std::vector<Drawn> drawn;
  for (const Quad& q : quads) {
    Drawn d{q.page >= 0 ? textures[static_cast<size_t>(q.page)] : nullptr,
            q.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND,
            {}};
    const RgbaImage* page = q.page >= 0 ? &peak->art.pages[static_cast<size_t>(q.page)] : nullptr;
    const float scale = q.page >= 0 ? peak->art.scales[static_cast<size_t>(q.page)] : 1;
    for (int i = 0; i < 4; ++i)
      d.v[i] = {{q.corner[i].x, kHeight - q.corner[i].y},
                {q.color.r, q.color.g, q.color.b, q.color.a},
                {page ? q.texel[i].x * scale / static_cast<float>(page->width) : 0,
                 page ? q.texel[i].y * scale / static_cast<float>(page->height) : 0}};
    drawn.push_back(d);
  }
  static const int kTriangles[6] = {0, 1, 2, 0, 2, 3};
  Frames(state, [&] {
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    for (const Drawn& d : drawn) {
      if (d.texture)
        SDL_SetTextureBlendMode(d.texture, d.blend);
      else
        SDL_SetRenderDrawBlendMode(renderer, d.blend);
      SDL_RenderGeometry(renderer, d.texture, d.v, 4, kTriangles, 6);
    }
    SDL_RenderPresent(renderer);
  });
  Count(state, quads);
  for (SDL_Texture* t : textures) SDL_DestroyTexture(t);
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
}

BENCHMARK(GameRenderer)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainSdlLoop)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "render_bench: no display (%s); run it under xvfb-run\n", SDL_GetError());
    return 1;
  }
  {
    SDL_Window* probe = SDL_CreateWindow("", 0, 0, 16, 16, SDL_WINDOW_HIDDEN);
    SDL_Renderer* r = SDL_CreateRenderer(probe, -1, 0);
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(r, &info);
    benchmark::AddCustomContext("sdl_renderer", info.name ? info.name : "?");
    SDL_DestroyRenderer(r);
    SDL_DestroyWindow(probe);
  }
  PeakBattle battle;
  peak = &battle;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  SDL_Quit();
  return 0;
}
