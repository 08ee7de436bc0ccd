#pragma once
// The desktop game's main loop: SDL events become the engine's input, logic runs at a fixed
// 60 Hz on real time (FixedStep; two logic frames per step while a battle plays at 2x), and the
// window is drawn once per displayed frame (vsync), told first which scene it shows so that it
// keeps that scene's atlas pages.
//
// Input: the left mouse button and the first finger down are the one pointer (the mouse
// events SDL makes up from touches are dropped, so a tap counts once). SDL has already brought
// mouse and finger positions to the virtual screen; y is turned to point up. Keys: D is queued
// as "D" (the name the menu checks), Escape as "escape", the focus's keys by their names
// ("left", "tab", "shift+tab", "enter", "space", ...; held arrows repeat); F11 and Alt+Enter
// toggle fullscreen; F12 takes a screenshot of the window. Gamepads: sdl_gamepads.h. A window that
// loses focus or is minimised tells the game (onAway). While the game takes typed text, the
// keyboard types into it (sdl_text_entry.h). The window's close button (or SIGINT/SIGTERM) ends the
// loop.
#include <functional>

#include "backends/sdl/sdl_window.h"

namespace korvane {

class Engine;

struct SdlLoopHooks {
  std::function<bool()> beforeFrame;  // before every logic frame; false runs none this time
  std::function<void()> afterFrame;   // after every logic frame
  std::function<void()> afterDraw;    // after each drawn and presented frame
  std::function<void(const RgbaImage&)> onScreenshot;  // F12: the window as just drawn
  std::function<void()> onAway;  // the window lost focus or was minimised or hidden
};

void RunSdlLoop(Engine& engine, SdlWindow& window, const SdlLoopHooks& hooks);

}  // namespace korvane
