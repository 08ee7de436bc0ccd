#pragma once
// The game's status file (--status-file), for tests that drive the window from outside: what
// the scene is and where its pressable and draggable elements are in window points, so a
// click can be aimed at them, and which button the resting mouse highlights. Read-only for the
// game: it is written, never read back.
//   {"frame": N, "scene": "Menu", "timeScale": 1,
//    "elements": [{"name": "PlayButton", "x": 640, "y": 400, "highlighted": true}, ...]}
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>

#include "platform/engine.h"
#include "platform/math.h"

namespace korvane {

// `toWindow` turns a screen point (origin bottom left) into window points (origin top left).
nlohmann::json StatusOf(Engine& engine, const std::function<Vec2(Vec2)>& toWindow);

// Writes through a temporary file and a rename, so a reader never sees half a file.
void WriteStatusFile(const std::filesystem::path& file, const nlohmann::json& status);

}  // namespace korvane
