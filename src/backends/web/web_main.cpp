// The game in the browser. The page (index.html) shows "Tap to start" once this file says it is
// ready; the first tap unlocks the sound and starts the game at the canvas's shape. Logic runs
// in fixed 60 Hz frames paid out from the browser's animation frames by an accumulator, so a
// 120 Hz phone plays at the speed of a 60 Hz one. Exceptions are not caught in the page: a throw
// (content the game refuses, a browser without WebGL) stops it, and the page shows the message.
//
// Sections: start-up · input · the frame · the page's status queries
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "app/sim/object_dump.h"
#include "backends/common/fixed_step.h"
#include "backends/common/letterbox.h"
#include "backends/web/local_storage_settings_store.h"
#include "backends/web/web_audio.h"
#include "backends/web/web_library.h"
#include "backends/web/webgl_renderer.h"
#include "platform/assets.h"
#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/ui_elements.h"
#include "scenes/game_scenes.h"

namespace korvane {
namespace {

constexpr const char* kCanvas = "#canvas";
constexpr const char* kContent = "/content";
constexpr const char* kAtlasIndex = "/art/atlas.json";
constexpr int kReferenceWidth = 1280, kReferenceHeight = 720;

struct WebGame {
  std::unique_ptr<Assets> assets;  // until the engine takes them
  std::unique_ptr<WebGlRenderer> renderer;
  std::unique_ptr<Engine> engine;
  FixedStep step;
  double lastFrameMs = -1;
  int bufferW = 0, bufferH = 0;
  double cssW = 1, cssH = 1;
  Letterbox box;
  bool touchHeld = false, mouseHeld = false;
  int touch = 0;  // the identifier of the touch that is the pointer
};

WebGame& game() {
  static WebGame g;
  return g;
}

// ---- Start-up ----

// The web atlas is rasterised smaller than the desktop's; pictures keep their full-size pixel
// sizes, so the game lays out and draws them exactly as on the desktop.
float RestorePictureSizes(Assets& assets) {
  std::ifstream in(kAtlasIndex);
  const nlohmann::json index = nlohmann::json::parse(in);
  const float scale = index.value("scale", 1.0f);
  const auto full = [scale](int pixels) {
    return static_cast<int>(std::lround(static_cast<float>(pixels) / scale));
  };
  for (const auto& [name, entry] : index.at("pictures").items()) {
    Picture p = *assets.GetPicture(name);
    p.x = full(p.x);
    p.y = full(p.y);
    p.width = full(p.width);
    p.height = full(p.height);
    if (p.kept) {
      p.kept->width = full(p.kept->width);
      p.kept->height = full(p.kept->height);
    }
    assets.AddPicture(std::move(p));
  }
  return scale;
}

void MeasureCanvas(WebGame& g) {
  emscripten_get_element_css_size(kCanvas, &g.cssW, &g.cssH);
  const double ratio = emscripten_get_device_pixel_ratio();
  const int w = std::max(1, static_cast<int>(std::lround(g.cssW * ratio)));
  const int h = std::max(1, static_cast<int>(std::lround(g.cssH * ratio)));
  if (w != g.bufferW || h != g.bufferH) {
    g.bufferW = w;
    g.bufferH = h;
    emscripten_set_canvas_element_size(kCanvas, w, h);
  }
  if (g.engine) {
    const Camera& camera = g.engine->camera();
    g.box = Letterbox::Fit(static_cast<float>(camera.pixelWidth()),
                           static_cast<float>(camera.pixelHeight()), static_cast<float>(w),
                           static_cast<float>(h));
  }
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

// The keys the desktop has, named as the game checks them.
EM_BOOL OnKey(int, const EmscriptenKeyboardEvent* e, void*) {
  WebGame& g = game();
  if (!g.engine || e->repeat) return EM_FALSE;
  if (std::strcmp(e->code, "KeyD") == 0) {
    g.engine->input().QueueKey("D");
  } else if (std::strcmp(e->code, "Escape") == 0) {
    g.engine->input().QueueKey("escape");
  } else {
    return EM_FALSE;
  }
  return EM_TRUE;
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
}

// ---- The frame ----

EM_BOOL OnAnimationFrame(double nowMs, void*) {
  WebGame& g = game();
  MeasureCanvas(g);
  const double elapsed = g.lastFrameMs < 0 ? 0 : (nowMs - g.lastFrameMs) / 1000;
  g.lastFrameMs = nowMs;
  // Held upright the game is covered by the "turn your phone" notice and waits.
  if (!web::PageCovered()) {
    const int frames = g.step.Advance(elapsed);
    for (int i = 0; i < frames; ++i) g.engine->Frame();
  }
  g.renderer->Draw(g.engine->drawList(), g.box, g.bufferW, g.bufferH);
  return EM_TRUE;
}

char* CopyOut(const std::string& text) {
  char* out = static_cast<char*>(std::malloc(text.size() + 1));
  std::memcpy(out, text.c_str(), text.size() + 1);
  return out;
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
  korvane::MeasureCanvas(g);
  korvane::EngineDef def;
  korvane::ScreenForWindow(korvane::kReferenceWidth, korvane::kReferenceHeight,
                           static_cast<float>(g.bufferW), static_cast<float>(g.bufferH),
                           def.screenWidth, def.screenHeight);
  def.seed = static_cast<std::uint64_t>(emscripten_get_now());
  def.store = std::make_unique<korvane::LocalStorageSettingsStore>();
  def.assets = std::move(g.assets);
  g.engine = std::make_unique<korvane::Engine>(std::move(def));
  g.engine->audio().SetBackend(std::make_unique<korvane::WebAudioBackend>());
  korvane::RegisterGameClasses();
  korvane::RegisterGameScenes(*g.engine, {korvane::kContent});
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

// {"started", "scene", "frame", "screen": [w, h], "log": [lines]}
extern "C" EMSCRIPTEN_KEEPALIVE char* korvane_status() {
  korvane::WebGame& g = game();
  nlohmann::json out{{"started", g.engine != nullptr}, {"log", korvane::Log::Lines()}};
  if (g.engine) {
    out["scene"] = g.engine->scenes().currentName();
    out["frame"] = g.engine->time().frame();
    out["screen"] = {g.engine->camera().pixelWidth(), g.engine->camera().pixelHeight()};
  }
  return korvane::CopyOut(out.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

int main() {
  korvane::Log::SetEcho(true);
  korvane::WebGame& g = game();
  g.assets = std::make_unique<korvane::Assets>(korvane::AssetsDef{korvane::kContent, {}});
  std::string error;
  if (!g.assets->LoadAtlasIndex(korvane::kAtlasIndex, error)) {
    korvane::Log::Write("korvane: " + error);
    std::abort();
  }
  const float scale = korvane::RestorePictureSizes(*g.assets);
  korvane::SynthesiseSounds(std::string(korvane::kContent) + "/sounds", *g.assets);
  g.renderer = std::make_unique<korvane::WebGlRenderer>(
      korvane::kCanvas, korvane::LoadAtlasArt(*g.assets, korvane::kAtlasIndex), scale);
  korvane::ListenForInput();
  korvane::web::PageReady();
  return 0;
}
