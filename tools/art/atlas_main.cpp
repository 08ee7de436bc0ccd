// korvane-atlas: rasterises the game's SVG pictures into PNG atlas pages with a JSON index, and
// optionally renders TTF fonts into a glyph page described in the same index.
//
//   korvane-atlas --out DIR [--scale S] [--page-size N] [--font NAME=FILE.ttf:PX]... SVG-OR-FOLDER...

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>
#include <stb/stb_image_write.h>

#include "font_atlas.h"
#include "pack.h"
#include "raster.h"
#include "svg_picture.h"

namespace fs = std::filesystem;
using namespace korvane::art;

namespace {

void WritePng(const fs::path& path, const Image& image) {
  if (!stbi_write_png(path.c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4))
    throw std::runtime_error(path.string() + ": cannot write PNG");
}

// Pages left from an earlier run with more pages would be read as current ones.
void RemoveOldPages(const fs::path& out) {
  for (const auto& entry : fs::directory_iterator(out)) {
    const std::string file = entry.path().filename().string();
    if ((file.rfind("atlas-", 0) == 0 || file.rfind("font-", 0) == 0) && entry.path().extension() == ".png")
      fs::remove(entry.path());
  }
}

double Round4(double value) { return std::round(value * 10000.0) / 10000.0; }

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Rasterise SVG pictures into texture atlases"};
  fs::path out;
  double scale = 1.0;
  int pageSize = 2048;
  std::vector<std::string> fontTexts;
  std::vector<fs::path> inputs;
  app.add_option("-o,--out", out, "output folder for atlas-N.png, font-0.png and atlas.json")->required();
  app.add_option("-s,--scale", scale, "zoom applied to each SVG's own pixel size")->check(CLI::Range(0.05, 8.0));
  app.add_option("--page-size", pageSize, "largest atlas page side in pixels")->check(CLI::Range(64, 8192));
  app.add_option("--font", fontTexts, "a font face to render: NAME=FILE.ttf:PIXELS (repeatable)");
  app.add_option("inputs", inputs, "SVG files or folders searched recursively for *.svg")->required();
  CLI11_PARSE(app, argc, argv);

  try {
    std::vector<SvgPicture> pictures;
    for (const fs::path& file : CollectSvgFiles(inputs)) pictures.push_back(ReadSvgPicture(file));
    if (pictures.empty()) throw std::runtime_error("no SVG pictures found in the inputs");
    CheckUniqueNames(pictures);
    std::vector<FontRequest> fonts;
    for (const std::string& text : fontTexts) fonts.push_back(ParseFontRequest(text));

    fs::create_directories(out);
    const fs::path workDir = out / ".raster";
    const std::vector<Image> images = RasterisePictures(pictures, scale, workDir);
    fs::remove_all(workDir);

    std::vector<std::string> names;
    for (const SvgPicture& picture : pictures) names.push_back(picture.path.string());
    const PackResult packed = PackImages(images, names, pageSize, 1);

    RemoveOldPages(out);
    nlohmann::json index;
    index["scale"] = scale;
    index["pages"] = nlohmann::json::array();
    for (std::size_t p = 0; p < packed.pages.size(); ++p) {
      const std::string file = "atlas-" + std::to_string(p) + ".png";
      WritePng(out / file, packed.pages[p]);
      index["pages"].push_back(file);
    }
    nlohmann::json entries = nlohmann::json::object();
    for (std::size_t i = 0; i < pictures.size(); ++i) {
      const Placement& at = packed.placements[i];
      entries[pictures[i].name] = {{"page", at.page}, {"x", at.x}, {"y", at.y}, {"w", at.w}, {"h", at.h},
                                   {"pivot", {Round4(pictures[i].pivotX), Round4(pictures[i].pivotY)}}};
    }
    index["pictures"] = entries;

    if (!fonts.empty()) {
      const FontAtlas fontAtlas = BuildFontAtlas(fonts, pageSize);
      WritePng(out / "font-0.png", fontAtlas.page);
      index["fontPage"] = "font-0.png";
      index["fonts"] = fontAtlas.index;
    }

    // Written last and whole, so a failed run never leaves an index that names missing pages.
    const fs::path json = out / "atlas.json";
    const fs::path temporary = out / "atlas.json.tmp";
    {
      std::ofstream file(temporary);
      file << index.dump(1) << '\n';
      if (!file) throw std::runtime_error(temporary.string() + ": cannot write");
    }
    fs::rename(temporary, json);
    std::cout << "korvane-atlas: " << pictures.size() << " pictures on " << packed.pages.size() << " page(s)"
              << (fonts.empty() ? "" : ", " + std::to_string(fonts.size()) + " font(s)") << " -> " << json.string()
              << '\n';
  } catch (const std::exception& error) {
    std::cerr << "korvane-atlas: error: " << error.what() << '\n';
    return 1;
  }
  return 0;
}
