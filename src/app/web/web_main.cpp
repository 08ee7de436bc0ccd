// The game in the browser. The page (index.html) paints its own loading screen; start-up reads
// the indexes and leaves the atlas pages and the sounds to the page's worker, so the page never
// stops answering, and the page shows "Tap to start" once this file says it is ready. The first
// tap unlocks the sound and starts the game at the canvas's shape. Logic runs in fixed 60 Hz
// frames paid out from the browser's animation frames by an accumulator, so a 120 Hz phone
// plays at the speed of a 60 Hz one; no frame is run or drawn while the page is hidden or
// covered, and a battle pauses when the page is hidden. Where the browser offers no WebGL, the
// software rasteriser draws into the canvas's 2D context instead. Exceptions are not caught in
// the page: a throw (content the game refuses) stops it, and the page shows its message with a
// reload.
//
// Sections: start-up · input · the frame · the page's status queries
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "app/common/battle_end_words.h"
#include "app/common/notice_words.h"
#include "app/common/object_dump.h"
#include "app/web/web_picture_sizes.h"
#include "app/web/web_replay.h"
#include "backends/common/displayed_frame.h"
#include "backends/common/fixed_step.h"
#include "backends/common/letterbox.h"
#include "backends/quads/glyph_fonts.h"
#include "backends/web/canvas_2d_renderer.h"
#include "backends/web/local_storage_saved_text.h"
#include "backends/web/local_storage_settings_store.h"
#include "backends/web/web_audio.h"
#include "backends/web/web_library.h"
#include "backends/web/web_text_entry.h"
#include "backends/web/webgl_renderer.h"
#include "battle/away_pause.h"
#include "platform/assets.h"
#include "platform/audio.h"
#include "platform/content_file.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/scene_manager.h"
#include "platform/ui_elements.h"
#include "platform/words.h"
#include "platform/world.h"
#include "scenes/game_scenes.h"

namespace korvane {
namespace {

constexpr const char* kCanvas = "#canvas";  // the world, at the detail of its pictures
constexpr const char* kUiCanvas = "#ui";    // over it, the UI at the device's pixels
constexpr const char* kContent = "/content";
constexpr const char* kAtlasIndex = "/art/atlas.json";
constexpr const char* kWorker = "worker.js";
constexpr int kReferenceWidth = 1280, kReferenceHeight = 720;
// The most UI buffer pixels per CSS pixel: measured by bench/web/fps.mjs (docs/performance.md).
constexpr double kMaxPixelRatio = 3;
// Outside the game's screen, the colour of the page around the canvas (index.html's
// background), so a page of another shape shows no black bars.
constexpr Color32 kEdge{58, 46, 38, 255};

struct WebGame {
  std::unique_ptr<Assets> assets;  // until the engine takes them
  std::unique_ptr<WebGlRenderer> renderer, uiRenderer;
  std::unique_ptr<Canvas2dRenderer> software;  // instead of `renderer`, without WebGL
  bool uiRefused = false;                      // the UI's canvas got no WebGL context
  std::unique_ptr<Engine> engine;
  FixedStep step;
  double lastFrameMs = -1;
  int bufferW = 0, bufferH = 0, uiBufferW = 0, uiBufferH = 0;
  double cssW = 1, cssH = 1;
  Letterbox box, uiBox;  // the screen in each canvas's buffer; the pointer maps through `box`
  bool split = false;    // the UI is drawn finer than the world, on a canvas of its own
  bool touchHeld = false, mouseHeld = false;
  int touch = 0;      // the identifier of the touch that is the pointer
  std::string scene;  // the scene the page was last told of
  BattleEndWords battleEnd;
  NoticeWords notices;
  int startSteps = 0, pagesDecoded = 0;
  worker_handle worker = 0;                    // the page's worker (page_worker.cpp)
  float pictureScale = 1;                      // the zoom the web atlas's pictures were made at
  GlyphFonts fonts;                            // for the renderers
  std::vector<WebGlRenderer::PageFile> pages;  // likewise; the pixels until they hold them
  std::vector<RgbaImage> staging;              // each page's pixels as the worker's bands come in
  std::vector<bool> decoding;                  // a page's decoding asked for and not yet in
};

WebGame& game() {
  static WebGame g;
  return g;
}

void ListenForInput();

// ---- Start-up ----

// A canvas's buffer at `ratio` times its CSS size, resized when that changes, and the screen
// letterboxed into it.
void SizeBuffer(const char* canvas, double ratio, int screenW, int screenH, const WebGame& g,
                int& bufferW, int& bufferH, Letterbox& box) {
  const int w = std::max(1, static_cast<int>(std::lround(g.cssW * ratio)));
  const int h = std::max(1, static_cast<int>(std::lround(g.cssH * ratio)));
  if (w != bufferW || h != bufferH) {
    bufferW = w;
    bufferH = h;
    emscripten_set_canvas_element_size(canvas, w, h);
  }
  box = Letterbox::Fit(static_cast<float>(screenW), static_cast<float>(screenH),
                       static_cast<float>(w), static_cast<float>(h));
}

// The two canvases cover the same CSS rectangle. The world's buffer is the canvas's size in
// device pixels, but never finer than the detail the pictures carry (the game's screen at the
// web atlas's zoom) nor coarser than CSS pixels: its fill is most of a frame's cost, and a
// phone at ratio 3 would otherwise fill nine times the pixels for nothing. The UI's buffer
// follows the device's pixels up to kMaxPixelRatio, so texts, drawn from distance fields, are
// as sharp as the screen; it holds the HUD and the panels, a small part of a battle's fill.
// Where it would be no finer than the world's, the world's canvas draws the UI too: a second
// WebGL context costs a frame more than its pixels do. Without WebGL the world's canvas draws
// everything, at the share of the screen's pixels the software rasteriser keeps fluid.
void MeasureCanvas(WebGame& g) {
  emscripten_get_element_css_size(kCanvas, &g.cssW, &g.cssH);
  g.cssW = std::max(g.cssW, 1.0);
  g.cssH = std::max(g.cssH, 1.0);
  int screenW = 0, screenH = 0;
  if (g.engine) {
    screenW = g.engine->camera().pixelWidth();
    screenH = g.engine->camera().pixelHeight();
  } else {
    ScreenForWindow(kReferenceWidth, kReferenceHeight, static_cast<float>(g.cssW),
                    static_cast<float>(g.cssH), screenW, screenH);
  }
  const double device = emscripten_get_device_pixel_ratio(), art = g.pictureScale;
  const double screenPerCss = std::max(screenW / g.cssW, screenH / g.cssH);
  const double world = g.software ? std::min(device, screenPerCss * g.software->fraction())
                                  : std::min(device, std::max(1.0, screenPerCss * art));
  SizeBuffer(kCanvas, world, screenW, screenH, g, g.bufferW, g.bufferH, g.box);
  const double ui = std::min(device, kMaxPixelRatio);
  g.split = !g.software && !g.uiRefused && ui > world * 1.01;
  if (g.split) SizeBuffer(kUiCanvas, ui, screenW, screenH, g, g.uiBufferW, g.uiBufferH, g.uiBox);
}

// The page's worker decodes the atlas pages and answers a band of rows at a time
// (page_worker.cpp); a page whose last band is in goes to the renderer, or waits for it.
void OnPageBand(char* data, int size, void* arg) {
  WebGame& g = game();
  const auto index = reinterpret_cast<std::uintptr_t>(arg);
  RgbaImage& image = g.staging[index];
  std::int32_t head[3] = {0, 0, 0};
  if (size >= 12) std::memcpy(head, data, 12);
  const auto [w, h, y] = head;
  const std::size_t row = static_cast<std::size_t>(std::max(w, 0)) * 4;
  const std::size_t at = row * static_cast<std::size_t>(std::max(y, 0));
  // The bands come in from the top; each is appended, so no page's pixels are written twice.
  if (size >= 12 && w > 0 && h > 0 && y == 0) {
    image = {w, h, {}};
    image.pixels.reserve(row * static_cast<std::size_t>(h));
  }
  const std::size_t full = row * static_cast<std::size_t>(std::max(image.height, 0));
  if (size < 12 || w <= 0 || y < 0 || w != image.width || (size - 12) % row != 0 ||
      at != image.pixels.size() || at + static_cast<std::size_t>(size - 12) > full) {
    Log::Write("korvane: " + g.pages[index].png.generic_string() + ": cannot be read as a PNG");
    std::abort();
  }
  const auto* band = reinterpret_cast<const std::uint8_t*>(data);
  image.pixels.insert(image.pixels.end(), band + 12, band + size);
  if (image.pixels.size() < full) return;
  auto pixels = std::make_shared<const RgbaImage>(std::move(image));
  image = {};
  g.decoding[index] = false;
  if (g.renderer) {
    // A context restored asks for its pages again; the other one has them still.
    g.renderer->SetPixels(index, pixels);
    if (g.uiRenderer) g.uiRenderer->SetPixels(index, pixels);
  } else {
    g.pages[index].pixels = std::move(pixels);
    ++g.pagesDecoded;
  }
}

// Once at a time per page: both contexts lost together ask for every page twice.
void DecodePageOnWorker(std::size_t index) {
  WebGame& g = game();
  if (g.decoding[index]) return;
  g.decoding[index] = true;
  std::string bytes = ReadContentBytes(g.pages[index].png);
  emscripten_call_worker(game().worker, "korvane_decode_png", bytes.data(),
                         static_cast<int>(bytes.size()), OnPageBand,
                         reinterpret_cast<void*>(index));
}

// Start-up keeps the page answering: the indexes are read a task each, then the page's worker
// decodes the atlas pages and then makes the sounds while this thread only waits, and the
// page's bar shows how far it is. The WebGL context and the textures wait for the first tap,
// which is when the game is first drawn.
void StartUpStep(void*) {
  constexpr int kSteps = 6;
  WebGame& g = game();
  const int step = g.startSteps++;
  std::string error;
  if (step == 0) {
    g.assets = std::make_unique<Assets>(AssetsDef{kContent, {}});
    if (!g.assets->LoadAtlasIndex(kAtlasIndex, error)) {
      Log::Write("korvane: " + error);
      std::abort();
    }
  } else if (step == 1) {
    if (!g.assets->LoadSoundIndex("sounds/sounds.json", error)) {
      Log::Write("korvane: " + error);
      std::abort();
    }
  } else if (step == 2) {
    g.pictureScale = RestorePictureSizes(*g.assets, kAtlasIndex);
  } else if (step == 3) {
    for (const std::filesystem::path& page : g.assets->atlasPages())
      g.pages.push_back({page, g.pictureScale, {}});
    g.fonts = LoadGlyphFonts(ReadAtlasIndex(kAtlasIndex));
    // The glyph page is rendered at the fonts' own sizes, whatever the pictures' zoom.
    g.pages.push_back({g.fonts.page, 1, {}});
  } else if (step == 4) {
    g.worker = emscripten_create_worker(kWorker);
    g.staging.resize(g.pages.size());
    g.decoding.resize(g.pages.size());
    for (std::size_t i = 0; i < g.pages.size(); ++i) DecodePageOnWorker(i);
  } else if (step == 5) {
    SynthesiseSoundsOnWorker(std::string(kContent) + "/sounds", g.worker);
  } else if (g.pagesDecoded == static_cast<int>(g.pages.size())) {
    ListenForInput();
    web::PageProgress(1);
    web::PageReady();
    return;
  }
  const float pages = static_cast<float>(std::max<std::size_t>(g.pages.size(), 3));
  web::PageProgress(
      (static_cast<float>(std::min(step + 1, kSteps)) + static_cast<float>(g.pagesDecoded) * 2) /
      (kSteps + pages * 2));
  emscripten_async_call(StartUpStep, nullptr, step < kSteps - 1 ? 0 : 10);
}

// ---- Input ----

void QueuePointer(PointerEvent::Kind kind, double cssX, double cssY) {
  WebGame& g = game();
  if (!g.engine) return;
  const float toBuffer = static_cast<float>(g.bufferW) / static_cast<float>(g.cssW);
  const Vec2 at =
      g.box.ToScreen(static_cast<float>(cssX) * toBuffer, static_cast<float>(cssY) * toBuffer);
  g.engine->input().QueuePointer({kind, at});
}

// Only the first finger down is the pointer, until it lifts; the page neither scrolls nor zooms.
EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void*) {
  WebGame& g = game();
  for (int i = 0; i < e->numTouches; ++i) {
    const EmscriptenTouchPoint& t = e->touches[i];
    if (!t.isChanged) continue;
    if (type == EMSCRIPTEN_EVENT_TOUCHSTART) {
      if (g.touchHeld || g.mouseHeld) continue;
      g.touchHeld = true;
      g.touch = t.identifier;
      QueuePointer(PointerEvent::Kind::Down, t.targetX, t.targetY);
    } else if (g.touchHeld && t.identifier == g.touch) {
      const bool ends = type == EMSCRIPTEN_EVENT_TOUCHEND || type == EMSCRIPTEN_EVENT_TOUCHCANCEL;
      if (ends) g.touchHeld = false;
      QueuePointer(ends ? PointerEvent::Kind::Up : PointerEvent::Kind::Move, t.targetX, t.targetY);
    }
  }
  return EM_TRUE;
}

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void*) {
  WebGame& g = game();
  if (e->button != 0 || g.touchHeld) return EM_FALSE;
  if (type == EMSCRIPTEN_EVENT_MOUSEDOWN) {
    g.mouseHeld = true;
    QueuePointer(PointerEvent::Kind::Down, e->targetX, e->targetY);
  } else if (type == EMSCRIPTEN_EVENT_MOUSEUP) {
    if (!g.mouseHeld) return EM_FALSE;
    g.mouseHeld = false;
    QueuePointer(PointerEvent::Kind::Up, e->targetX, e->targetY);
  } else {
    QueuePointer(PointerEvent::Kind::Move, e->targetX, e->targetY);
  }
  return EM_TRUE;
}

// The keys that move the focus and the cursor (platform/key_focus.h), by their names; null
// for the others.
const char* FocusKey(const EmscriptenKeyboardEvent& e) {
  static constexpr struct {
    const char* code;
    const char* key;
  } kKeys[] = {{"ArrowLeft", "left"},   {"ArrowRight", "right"}, {"ArrowUp", "up"},
               {"ArrowDown", "down"},   {"Space", "space"},      {"Enter", "enter"},
               {"NumpadEnter", "enter"}};
  if (std::strcmp(e.code, "Tab") == 0) return e.shiftKey ? "shift+tab" : "tab";
  for (const auto& k : kKeys)
    if (std::strcmp(e.code, k.code) == 0) return k.key;
  return nullptr;
}

// The keys the desktop has, named as the game checks them.
EM_BOOL OnKey(int, const EmscriptenKeyboardEvent* e, void*) {
  WebGame& g = game();
  if (!g.engine) return EM_FALSE;
  if (const char* key = FocusKey(*e)) {
    // Held, an arrow repeats, so the battle's cursor glides; a press does not. Handled here,
    // the keys neither scroll the page nor leave the canvas.
    if (!e->repeat || std::strncmp(e->code, "Arrow", 5) == 0) g.engine->input().QueueKey(key);
    return EM_TRUE;
  }
  if (e->repeat) return EM_FALSE;
  if (std::strcmp(e->code, "KeyD") == 0) {
    g.engine->input().QueueKey("D");
  } else if (std::strcmp(e->code, "Escape") == 0) {
    g.engine->input().QueueKey("escape");
  } else {
    return EM_FALSE;
  }
  return EM_TRUE;
}

// Taps between a resize and the next frame land where the new layout puts them.
EM_BOOL OnResize(int, const EmscriptenUiEvent*, void*) {
  MeasureCanvas(game());
  return EM_FALSE;
}

// A phone's page goes out of view for a call or another app (held upright, it pauses in the
// frame below).
EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void*) {
  WebGame& g = game();
  if (e->hidden && g.engine) PauseBattleWhileAway(*g.engine);
  return EM_FALSE;
}

void ListenForInput() {
  emscripten_set_touchstart_callback(kCanvas, nullptr, EM_FALSE, OnTouch);
  emscripten_set_touchmove_callback(kCanvas, nullptr, EM_FALSE, OnTouch);
  emscripten_set_touchend_callback(kCanvas, nullptr, EM_FALSE, OnTouch);
  emscripten_set_touchcancel_callback(kCanvas, nullptr, EM_FALSE, OnTouch);
  emscripten_set_mousedown_callback(kCanvas, nullptr, EM_FALSE, OnMouse);
  emscripten_set_mousemove_callback(kCanvas, nullptr, EM_FALSE, OnMouse);
  emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, OnMouse);
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, OnKey);
  emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, OnResize);
  emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, OnVisibility);
}

// ---- The frame ----

// The UI's own renderer, when the device's pixels are first finer than the world's: made with
// the pages' pixels while start-up still holds them, or else with their decoding asked again.
// A browser that gives it no context has the world's canvas draw the UI too.
void MakeUiRenderer(WebGame& g) {
  g.uiRenderer = WebGlRenderer::Make(kUiCanvas, true, g.fonts, g.pages, DecodePageOnWorker);
  if (!g.uiRenderer) {
    g.uiRefused = true;
    MeasureCanvas(g);
    return;
  }
  for (std::size_t i = 0; i < g.pages.size(); ++i)
    if (!g.pages[i].pixels) DecodePageOnWorker(i);
}

EM_BOOL OnAnimationFrame(double nowMs, void*) {
  WebGame& g = game();
  // Held upright the game is covered by the "turn your phone" notice; with its context lost it
  // cannot be seen. Either way it waits, and the time away is not owed afterwards. Covered, a
  // battle being fought pauses as a hidden page's does, so turned back it shows the pause panel.
  if (web::PageCovered() || (g.renderer && g.renderer->contextLost()) ||
      (g.uiRenderer && g.uiRenderer->contextLost())) {
    if (web::PageCovered()) PauseBattleWhileAway(*g.engine);
    g.lastFrameMs = -1;
    return EM_TRUE;
  }
  MeasureCanvas(g);
  if (g.split && !g.uiRenderer) MakeUiRenderer(g);
  const double elapsed = g.lastFrameMs < 0 ? 0 : (nowMs - g.lastFrameMs) / 1000;
  g.lastFrameMs = nowMs;
  const int frames = g.step.Advance(elapsed);
  for (int i = 0; i < frames; ++i) RunDisplayedFrame(*g.engine, {nullptr, OfferDailyCodes});
  ServeTextEntry(*g.engine);
  if (g.engine->scenes().currentName() != g.scene) {
    g.scene = g.engine->scenes().currentName();
    web::PageScene(g.scene);
  }
  if (const std::string words = g.battleEnd.Next(); !words.empty()) web::PageAnnounce(words);
  if (const std::string words = g.notices.Next(g.engine->world()); !words.empty())
    web::PageAnnounce(words);
  const DrawList& list = g.engine->drawList();
  if (g.software) {
    g.software->Draw(list, g.box, g.bufferW, g.bufferH, kEdge);
    return EM_TRUE;
  }
  g.renderer->Draw(list, 0, g.split ? 0 : 1, g.box, g.bufferW, g.bufferH, kEdge);
  // Unsplit again (the page moved to another screen), the UI's canvas is left clear.
  if (g.uiRenderer)
    g.uiRenderer->Draw(list, 1, g.split ? 1 : 0, g.uiBox, g.uiBufferW, g.uiBufferH, {0, 0, 0, 0});
  return EM_TRUE;
}

char* CopyOut(const std::string& text) {
  char* out = static_cast<char*>(std::malloc(text.size() + 1));
  std::memcpy(out, text.c_str(), text.size() + 1);
  return out;
}

// The software rasteriser's art: the decoded pages, each at the zoom it was made at.
AtlasArt SoftwareArt(const WebGame& g) {
  AtlasArt art;
  for (const WebGlRenderer::PageFile& page : g.pages) {
    art.pages.push_back(*page.pixels);
    art.scales.push_back(page.zoom);
  }
  art.fonts = g.fonts;
  return art;
}

// WebGL where the browser gives it; else the software rasteriser on a 2D canvas; else the page
// says what is missing. False when the game cannot be drawn.
bool MakeRenderer(WebGame& g) {
  g.renderer = WebGlRenderer::Make(kCanvas, false, g.fonts, g.pages, DecodePageOnWorker);
  if (g.renderer) return true;
  g.software = Canvas2dRenderer::Make(kCanvas, SoftwareArt(g));
  if (g.software) return true;
  web::PageCannotPlay("page.cannotDraw");
  return false;
}

bool InPlay(const GameObject& o) {
  return !o.destroyed() && !o.isTemplate();
}

}  // namespace
}  // namespace korvane

using korvane::game;

// The first tap: the game starts at the canvas's shape, with the menu.
extern "C" EMSCRIPTEN_KEEPALIVE void korvane_start() {
  korvane::WebGame& g = game();
  if (g.engine) return;
  if (!korvane::MakeRenderer(g)) return;
  korvane::MeasureCanvas(g);
  if (g.split) korvane::MakeUiRenderer(g);
  // The renderers hold the pixels until each has made its textures of them.
  for (korvane::WebGlRenderer::PageFile& page : g.pages) page.pixels.reset();
  korvane::EngineDef def;
  korvane::ScreenForWindow(korvane::kReferenceWidth, korvane::kReferenceHeight,
                           static_cast<float>(g.bufferW), static_cast<float>(g.bufferH),
                           def.screenWidth, def.screenHeight);
  const auto seed = static_cast<std::uint64_t>(emscripten_get_now());
  def.seed = seed;
  def.store = std::make_unique<korvane::LocalStorageSettingsStore>();
  def.erasedProgress = std::make_unique<korvane::LocalStorageSavedText>("korvane-erased");
  def.assets = std::move(g.assets);
  g.engine = std::make_unique<korvane::Engine>(std::move(def));
  g.engine->audio().SetBackend(std::make_unique<korvane::WebAudioBackend>());
  g.engine->words().systemLanguages = korvane::web::PageLanguages();
  korvane::RegisterGameScenes(*g.engine, {korvane::kContent});
  korvane::RecordBattlesToLocalStorage(*g.engine, {korvane::kContent, {}}, seed);
  g.engine->LoadSceneNow(0);
  korvane::MeasureCanvas(g);
  emscripten_request_animation_frame_loop(korvane::OnAnimationFrame, nullptr);
}

// ---- The page's status queries (read-only; JSON text the caller frees) ----

// The scene objects in play as `korvane-sim dump [FILTER]` prints them, as one JSON array.
extern "C" EMSCRIPTEN_KEEPALIVE char* korvane_dump(const char* filter) {
  nlohmann::json out = nlohmann::json::array();
  korvane::WebGame& g = game();
  if (g.engine)
    for (const korvane::GameObject* o : g.engine->world().objects())
      if (korvane::InPlay(*o) && (!*filter || korvane::MatchesDumpFilter(*o, filter)))
        out.push_back(korvane::DumpObject(*o));
  return korvane::CopyOut(out.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

// Where the first shown UI element of that name is on the page, in CSS pixels from the
// canvas's top left ({"x", "y", "width", "height"}), or null.
extern "C" EMSCRIPTEN_KEEPALIVE char* korvane_rect(const char* name) {
  korvane::WebGame& g = game();
  if (g.engine) {
    for (const korvane::GameObject* o : g.engine->world().objects()) {
      const auto* rect = o->GetComponent<korvane::RectTransform>();
      if (!rect || !korvane::InPlay(*o) || !o->activeInHierarchy() || o->name != name) continue;
      float l, b, r, t;
      rect->ScreenRect(l, b, r, t);
      const float toCss = static_cast<float>(g.cssW) / static_cast<float>(g.bufferW);
      const korvane::Vec2 topLeft = g.box.ToWindow({l, t}), bottomRight = g.box.ToWindow({r, b});
      return korvane::CopyOut(nlohmann::json{
          {"x", topLeft.x * toCss},
          {"y", topLeft.y * toCss},
          {"width", (bottomRight.x - topLeft.x) * toCss},
          {"height", (bottomRight.y - topLeft.y) *
                         toCss}}.dump());
    }
  }
  return korvane::CopyOut("null");
}

// Plays a replay's bytes in an engine of its own and says how it ended, as `korvane-sim replay`
// does; only before the game has started, since one engine runs at a time.
extern "C" EMSCRIPTEN_KEEPALIVE char* korvane_replay(const unsigned char* bytes, int size) {
  if (game().engine)
    return korvane::CopyOut(R"({"error": "a replay plays only before the game starts"})");
  if (!game().assets)
    return korvane::CopyOut(R"({"error": "a replay plays once the page is ready"})");
  // A copy of the game's own assets, which the game takes at its start.
  return korvane::CopyOut(korvane::PlayReplayForPage(
      {reinterpret_cast<const char*>(bytes), static_cast<size_t>(size)},
      std::make_unique<korvane::Assets>(*game().assets), {korvane::kContent, {}}));
}

// Checks a daily battle's code (its text) as `korvane-sim replay` does; only before the game has
// started, as a replay. A verified one counts in the store the game will open.
extern "C" EMSCRIPTEN_KEEPALIVE char* korvane_check_daily(const char* code, int size) {
  if (game().engine)
    return korvane::CopyOut(R"({"error": "a code is checked only before the game starts"})");
  if (!game().assets)
    return korvane::CopyOut(R"({"error": "a code is checked once the page is ready"})");
  return korvane::CopyOut(korvane::CheckDailyCodeForPage(
      {code, static_cast<size_t>(size)}, std::make_unique<korvane::Assets>(*game().assets),
      {korvane::kContent, {}}));
}

// The message of a throw that stopped the game. With exception catching compiled out, a C++
// throw reaches the page as the thrown object's address, and every throw in the game is a
// std::exception; the page asks for the message to show it.
extern "C" EMSCRIPTEN_KEEPALIVE char* korvane_thrown(std::uintptr_t address) {
  return korvane::CopyOut(reinterpret_cast<const std::exception*>(address)->what());
}

// {"started", "scene", "frame", "screen": [w, h], "drawing": "webgl" or "software" and its
// "buffer": [w, h], without WebGL "drawMs" (a frame's drawing, on average), "log": [lines]}
extern "C" EMSCRIPTEN_KEEPALIVE char* korvane_status() {
  korvane::WebGame& g = game();
  nlohmann::json out{{"started", g.engine != nullptr}, {"log", korvane::Log::Lines()}};
  if (g.engine) {
    out["scene"] = g.engine->scenes().currentName();
    out["frame"] = g.engine->time().frame();
    out["screen"] = {g.engine->camera().pixelWidth(), g.engine->camera().pixelHeight()};
    out["drawing"] = g.software ? "software" : "webgl";
    out["buffer"] = {g.bufferW, g.bufferH};
    if (g.software) out["drawMs"] = g.software->drawMs();
  }
  return korvane::CopyOut(out.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

int main() {
  // The game's log lines are notes, not errors: the console shows them as plain messages.
  korvane::Log::SetEcho(true, true);
  emscripten_async_call(korvane::StartUpStep, nullptr, 0);
  return 0;
}
