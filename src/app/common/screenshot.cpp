/*
 * Draws the engine's current frame in software: makes sure an atlas index is loaded, rebuilds the
 * draw list from world and camera, then rasterises it with the atlas art onto a blank image of the
 * camera's pixel size.
 */
#include "app/common/screenshot.h"

#include "app/common/app_options.h"
#include "app/common/content_dirs.h"
#include "backends/software/software_renderer.h"
#include "platform/assets.h"
#include "platform/content_reader.h"
#include "platform/host/draw_list.h"

namespace korvane {

RgbaImage RenderScreen(Engine& engine) {
  const std::filesystem::path index = BuiltContentDir() / "art/atlas.json";
  // An engine that already has atlas pages keeps them.
  if (engine.assets().atlasPages().empty()) {
    std::string error;
    if (!engine.assets().LoadAtlasIndex(index.string(), error)) throw ContentError(error);
  }
  engine.drawList().Build(engine.world(), engine.camera(), &engine.assets().textMeasure());
  SoftwareRenderer renderer(LoadAtlasArt(engine.assets(), index));
  RgbaImage screen = BlankScreen(engine.camera().pixelWidth(), engine.camera().pixelHeight());
  renderer.Draw(engine.drawList(), screen);
  return screen;
}

void WriteScreenshot(Engine& engine, const std::filesystem::path& png) {
  WritePng(png, RenderScreen(engine));
}

}  // namespace korvane
