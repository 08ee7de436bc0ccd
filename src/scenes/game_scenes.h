#pragma once
// The game's entry point for every host: its scenes. Every game class's table registers
// itself before main (class_info.h), so class-wide values can be found by name from the start.
#include <string>

#include "platform/engine.h"

namespace korvane {

struct GameOptions {
  std::string contentDir;  // the folder the scenes are built from
  std::string contentOverride =
      {};              // files here replace the same-named content files; may be empty
  bool mouse = false;  // played with a mouse (the desktop window): the title asks for a click
};

// Registers the menu scene (build index 0, "Menu") and the battle scene (build index 1).
void RegisterGameScenes(Engine& engine, const GameOptions& options);

}  // namespace korvane
