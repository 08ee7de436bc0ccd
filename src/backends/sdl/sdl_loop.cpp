/*
 * Passes each SDL event to the text entry first and, if it is not claimed there, translates it
 * into engine input or a window action. Once the queue is empty, the loop runs the logic frames
 * that real time owes, then draws once, even when none were owed. LoopState carries what must
 * outlast one event: the held pointer, the pads, and the quit and screenshot requests that the
 * loop acts on after the queue is drained. Input is therefore queued before the logic that reads
 * it, and the picture shows the state after that logic.
 */
#include "backends/sdl/sdl_loop.h"

#include "backends/common/displayed_frame.h"
#include "backends/common/fixed_step.h"
#include "backends/sdl/sdl_gamepads.h"
#include "backends/sdl/sdl_text_entry.h"
#include "platform/engine.h"
#include "platform/host/draw_list.h"
#include "platform/scene_manager.h"

namespace korvane {

namespace {

// mouseHeld and fingerHeld are never both true: a press of one kind is refused while the other is
// held.
struct LoopState {
  bool quit = false;
  bool screenshot = false;
  bool mouseHeld = false;
  bool fingerHeld = false;
  SDL_FingerID finger = 0;  // the primary touch while fingerHeld
  SdlGamepads pads;
};

// The keys that move the focus and the cursor (platform/key_focus.h), by their names; null
// for the others. Enter with Alt is the full screen's.
const char* FocusKey(const SDL_Keysym& k) {
  switch (k.sym) {
    case SDLK_LEFT:
      return "left";
    case SDLK_RIGHT:
      return "right";
    case SDLK_UP:
      return "up";
    case SDLK_DOWN:
      return "down";
    case SDLK_TAB:
      return (k.mod & KMOD_SHIFT) ? "shift+tab" : "tab";
    case SDLK_SPACE:
      return "space";
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return (k.mod & KMOD_ALT) ? nullptr : "enter";
    default:
      return nullptr;
  }
}

void Queue(Input& input, PointerEvent::Kind kind, Vec2 at) {
  input.QueuePointer({kind, at});
}

// Minimising can send more than one of these events, so onAway may run several times for one
// departure.
bool LooksAway(const SDL_WindowEvent& e) {
  return e.event == SDL_WINDOWEVENT_FOCUS_LOST || e.event == SDL_WINDOWEVENT_MINIMIZED ||
         e.event == SDL_WINDOWEVENT_HIDDEN;
}

void OnEvent(const SDL_Event& e, SdlWindow& window, Engine& engine, const SdlLoopHooks& hooks,
             LoopState& s) {
  using Kind = PointerEvent::Kind;
  Input& input = engine.input();
  switch (e.type) {
    case SDL_QUIT:
      s.quit = true;
      break;
    case SDL_WINDOWEVENT:
      if (LooksAway(e.window) && hooks.onAway) hooks.onAway();
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || s.fingerHeld)
        break;
      const bool down = e.type == SDL_MOUSEBUTTONDOWN;
      // A release counts only after an accepted press. A button pressed during a touch and let go
      // after it would otherwise queue an Up with no Down.
      if (!down && !s.mouseHeld) break;
      s.mouseHeld = down;
      Queue(input, down ? Kind::Down : Kind::Up,
            window.FromLogical(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
      break;
    }
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID || s.fingerHeld) break;
      Queue(input, Kind::Move,
            window.FromLogical(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // Only the first finger down is the pointer, until it lifts.
      if (e.type == SDL_FINGERDOWN && !s.fingerHeld && !s.mouseHeld) {
        s.fingerHeld = true;
        s.finger = e.tfinger.fingerId;
      } else if (!s.fingerHeld || e.tfinger.fingerId != s.finger) {
        // A finger that landed while the mouse was held stays ignored until it lifts, even once
        // the button is released.
        break;
      }
      // On a 1280 by 720 screen, (0.5, 0.25) becomes (640, 540), since y is measured from the
      // bottom.
      const Vec2 at = window.FromNormalized(e.tfinger.x, e.tfinger.y);
      const Kind kind = e.type == SDL_FINGERDOWN ? Kind::Down
                        : e.type == SDL_FINGERUP ? Kind::Up
                                                 : Kind::Move;
      if (kind == Kind::Up) s.fingerHeld = false;
      Queue(input, kind, at);
      break;
    }
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_CONTROLLERDEVICEREMOVED:
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERAXISMOTION:
      s.pads.OnEvent(e, input);
      break;
    case SDL_MOUSEWHEEL: {
      // A flipped wheel reports reversed signs, so y = 1 is queued as -1.
      const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
      input.QueueWheel(
          {flip * static_cast<float>(e.wheel.x), flip * static_cast<float>(e.wheel.y)});
      break;
    }
    case SDL_KEYDOWN:
      if (const char* key = FocusKey(e.key.keysym)) {
        // Held, an arrow repeats, so the battle's cursor glides; a press does not.
        const SDL_Keycode sym = e.key.keysym.sym;
        const bool arrow =
            sym == SDLK_LEFT || sym == SDLK_RIGHT || sym == SDLK_UP || sym == SDLK_DOWN;
        if (!e.key.repeat || arrow) input.QueueKey(key);
        break;
      }
      // Without this, holding F11 would keep switching fullscreen on and off.
      if (e.key.repeat) break;
      switch (e.key.keysym.sym) {
        case SDLK_d:
          input.QueueKey("D");
          break;
        case SDLK_ESCAPE:
          input.QueueKey("escape");
          break;
        case SDLK_RETURN:  // with Alt: FocusKey took Enter alone
        case SDLK_KP_ENTER:
        case SDLK_F11:
          window.ToggleFullscreen();
          break;
        case SDLK_F12:
          // Only noted here, because the pixels can be read back only during the coming draw.
          s.screenshot = true;
          break;
        default:
          break;
      }
      break;
    default:
      break;
  }
}

}  // namespace

void RunSdlLoop(Engine& engine, SdlWindow& window, const SdlLoopHooks& hooks) {
  LoopState state;
  SdlTextEntry text;
  FixedStep step;
  RgbaImage capture;
  const double ticksPerSecond = static_cast<double>(SDL_GetPerformanceFrequency());
  // Read just before the loop, so time spent loading is not owed as logic frames.
  Uint64 last = SDL_GetPerformanceCounter();
  while (!state.quit) {
    SDL_Event e;
    while (SDL_PollEvent(&e))
      if (!text.OnEvent(e, engine)) OnEvent(e, window, engine, hooks, state);
    // Quitting skips the logic and the draw of this pass.
    if (state.quit) break;
    const Uint64 now = SDL_GetPerformanceCounter();
    const int frames = step.Advance(static_cast<double>(now - last) / ticksPerSecond);
    last = now;
    // A display faster than 60 Hz, or a hidden window that does not wait for vsync, owes no
    // frame every time round: give the processor back.
    if (frames == 0) SDL_Delay(1);
    for (int i = 0; i < frames; ++i)
      RunDisplayedFrame(engine, {hooks.beforeFrame, hooks.afterFrame});
    // Runs after the logic, which may have opened or closed the entry or asked for a copy or
    // paste.
    text.AfterFrames(engine);
    const bool shoot = state.screenshot && hooks.onScreenshot;
    // The logic may have changed scene, so the window must drop and choose pages before drawing.
    window.ShowScene(engine.scenes().currentName());
    window.Draw(engine.drawList(), shoot ? &capture : nullptr);
    if (shoot) hooks.onScreenshot(capture);
    // Cleared even without a hook, so several F12 presses in one pass give at most one picture.
    state.screenshot = false;
    if (hooks.afterDraw) hooks.afterDraw();
  }
}

}  // namespace korvane
