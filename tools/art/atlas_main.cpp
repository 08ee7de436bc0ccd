// korvane-atlas: rasterises the game's SVG pictures into PNG atlas pages with a JSON index, and
// optionally renders TTF fonts into a glyph page described in the same index.
//
//   korvane-atlas --out DIR [--scale S] [--page-size N] [--font NAME=FILE.ttf:PX]...
//                 [--groups pages.json] [--raw-pages] SVG-OR-FOLDER...

#include <stb/stb_image_write.h>

#include <CLI/CLI.hpp>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "font_atlas.h"
#include "pack.h"
#include "page_groups.h"
#include "raster.h"
#include "svg_picture.h"

namespace fs = std::filesystem;
using namespace korvane::art;

namespace {

void WritePng(const fs::path& path, const Image& image) {
  if (!stbi_write_png(path.c_str(), image.width, image.height, 4, image.rgba.data(),
                      image.width * 4))
    throw std::runtime_error(path.string() + ": cannot write PNG");
}

// The desktop game maps these instead of inflating PNGs: "KVRGBA01", the width and the height
// as 32-bit little-endian numbers, then the rows from the top (backends/software/atlas_art.h).
void WriteRawPage(const fs::path& path, const Image& image) {
  std::string header = "KVRGBA01";
  for (const int value : {image.width, image.height})
    for (int shift = 0; shift < 32; shift += 8)
      header.push_back(static_cast<char>((value >> shift) & 0xff));
  std::ofstream file(path, std::ios::binary);
  file.write(header.data(), static_cast<std::streamsize>(header.size()));
  file.write(reinterpret_cast<const char*>(image.rgba.data()),
             static_cast<std::streamsize>(image.rgba.size()));
  if (!file) throw std::runtime_error(path.string() + ": cannot write");
}

// A page as the PNG every build reads and, with --raw-pages, as the desktop's copy beside it.
void WritePage(const fs::path& out, const std::string& stem, const Image& image, bool raw) {
  WritePng(out / (stem + ".png"), image);
  if (raw) WriteRawPage(out / (stem + ".rgba"), image);
}

// Pages left from an earlier run with more pages would be read as current ones.
void RemoveOldPages(const fs::path& out) {
  for (const auto& entry : fs::directory_iterator(out)) {
    const std::string file = entry.path().filename().string();
    const fs::path extension = entry.path().extension();
    if ((file.rfind("atlas-", 0) == 0 || file.rfind("font-", 0) == 0) &&
        (extension == ".png" || extension == ".rgba"))
      fs::remove(entry.path());
  }
}

double Round4(double value) {
  return std::round(value * 10000.0) / 10000.0;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Rasterise SVG pictures into texture atlases"};
  fs::path out;
  double scale = 1.0;
  int pageSize = 2048;
  std::vector<std::string> fontTexts;
  std::vector<fs::path> inputs;
  fs::path groupsFile;
  bool rawPages = false;
  app.add_option("-o,--out", out, "output folder for atlas-N.png, font-0.png and atlas.json")
      ->required();
  app.add_option("-s,--scale", scale, "zoom applied to each SVG's own pixel size")
      ->check(CLI::Range(0.05, 8.0));
  app.add_option("--page-size", pageSize, "largest atlas page side in pixels")
      ->check(CLI::Range(64, 8192));
  app.add_option("--font", fontTexts, "a font face to render: NAME=FILE.ttf:PIXELS (repeatable)");
  app.add_option("--groups", groupsFile,
                 "which pictures share pages, by the scene that draws them (pages.json)")
      ->check(CLI::ExistingFile);
  app.add_flag("--raw-pages", rawPages,
               "also write each page as uncompressed RGBA (atlas-N.rgba) for the desktop game");
  app.add_option("inputs", inputs, "SVG files or folders searched recursively for *.svg")
      ->required();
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

    std::vector<PageGroup> groups;
    if (groupsFile.empty()) {
      groups.push_back({});
      for (std::size_t i = 0; i < pictures.size(); ++i) groups.back().pictures.push_back(i);
    } else {
      groups = ReadPageGroups(groupsFile, pictures);
    }

    RemoveOldPages(out);
    nlohmann::json index;
    index["scale"] = scale;
    index["pages"] = nlohmann::json::array();
    index["pageUse"] = nlohmann::json::array();
    if (rawPages) index["rawPages"] = nlohmann::json::array();
    nlohmann::json entries = nlohmann::json::object();
    int pageCount = 0;
    for (const PageGroup& group : groups) {
      std::vector<Image> groupImages;
      std::vector<std::string> names;
      for (const std::size_t i : group.pictures) {
        groupImages.push_back(images[i]);
        names.push_back(pictures[i].path.string());
      }
      const PackResult packed = PackImages(groupImages, names, pageSize, 1);
      for (const Image& page : packed.pages) {
        const std::string stem = "atlas-" + std::to_string(pageCount++);
        WritePage(out, stem, page, rawPages);
        index["pages"].push_back(stem + ".png");
        if (rawPages) index["rawPages"].push_back(stem + ".rgba");
        index["pageUse"].push_back({{"scene", group.scene}, {"whenDrawn", group.whenDrawn}});
      }
      for (std::size_t k = 0; k < group.pictures.size(); ++k) {
        const SvgPicture& picture = pictures[group.pictures[k]];
        Placement at = packed.placements[k];
        at.page += pageCount - static_cast<int>(packed.pages.size());
        entries[picture.name] = {
            {"page", at.page}, {"x", at.x},
            {"y", at.y},       {"w", at.w},
            {"h", at.h},       {"pivot", {Round4(picture.pivotX), Round4(picture.pivotY)}}};
        if (Opaque(images[group.pictures[k]])) entries[picture.name]["opaque"] = true;
      }
    }
    index["pictures"] = entries;

    if (!fonts.empty()) {
      const FontAtlas fontAtlas = BuildFontAtlas(fonts, pageSize);
      WritePage(out, "font-0", fontAtlas.page, rawPages);
      index["fontPage"] = "font-0.png";
      if (rawPages) index["rawFontPage"] = "font-0.rgba";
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
    std::cout << "korvane-atlas: " << pictures.size() << " pictures on " << pageCount << " page(s)"
              << (fonts.empty() ? "" : ", " + std::to_string(fonts.size()) + " font(s)") << " -> "
              << json.string() << '\n';
  } catch (const std::exception& error) {
    std::cerr << "korvane-atlas: error: " << error.what() << '\n';
    return 1;
  }
  return 0;
}
