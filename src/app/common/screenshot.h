#pragma once
// A screenshot without a display: the running engine's current frame drawn by the software
// rasteriser with the built atlas, written as a PNG.
#include <filesystem>

#include "backends/quads/atlas_art.h"
#include "platform/engine.h"

namespace korvane {

// The current frame as the screen shows it. An engine whose assets have no atlas yet (the
// headless runner's) gets the built one first; the pictures it handed out are filled in
// place and the draw list is built again with their sizes. Throws ContentError when the
// atlas cannot be read.
RgbaImage RenderScreen(Engine& engine);

// RenderScreen written to `png`; throws ContentError or std::runtime_error.
void WriteScreenshot(Engine& engine, const std::filesystem::path& png);

}  // namespace korvane
