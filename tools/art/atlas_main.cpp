// korvane-atlas: rasterises the game's SVG pictures into PNG atlas pages with a JSON index, and
// optionally renders TTF fonts into a glyph page described in the same index.
//
//   korvane-atlas --out DIR [--scale S] [--page-size N] [--font NAME=FILE.ttf:PX]...
//                 [--glyphs glyphs.json] [--groups pages.json] [--raw-pages] SVG-OR-FOLDER...

#include <stb/stb_image_write.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "fit_pictures.h"
#include "font_atlas.h"
#include "pack.h"
#include "page_groups.h"
#include "raster.h"
#include "rgb565.h"
#include "svg_picture.h"

namespace fs = std::filesystem;
using namespace korvane::art;

namespace {

// Rows are packed without gaps, so the stride is four bytes times the width. stb reports failure
// by returning 0, which becomes an exception here so that main ends the run with status 1.
void WritePng(const fs::path& path, const Image& image) {
  if (!stbi_write_png(path.c_str(), image.width, image.height, 4, image.rgba.data(),
                      image.width * 4))
    throw std::runtime_error(path.string() + ": cannot write PNG");
}

// The desktop game maps these instead of inflating PNGs: "KVRGBA01" (or "KVRGB565"), the width
// and the height as 32-bit little-endian numbers, then the rows from the top
// (backends/quads/atlas_art.h).
void WriteRawPage(const fs::path& path, const Image& image, bool rgb565) {
  // Both tags are eight characters long, so the header is 16 bytes in either format (8 for the
  // tag, 4 for each side) and the rows start at offset 16.
  std::string bytes = rgb565 ? "KVRGB565" : "KVRGBA01";
  // Shifting writes the low byte first whatever the host's byte order: a width of 2048 (0x800)
  // becomes 00 08 00 00.
  for (const int value : {image.width, image.height})
    for (int shift = 0; shift < 32; shift += 8)
      bytes.push_back(static_cast<char>((value >> shift) & 0xff));
  if (rgb565) {
    // Two bytes a pixel, low byte first, where the RGBA rows take four.
    for (const std::uint16_t colour : ToRgb565(image)) {
      bytes.push_back(static_cast<char>(colour & 0xff));
      bytes.push_back(static_cast<char>(colour >> 8));
    }
  } else {
    bytes.append(reinterpret_cast<const char*>(image.rgba.data()), image.rgba.size());
  }
  // A failed open leaves the stream in its failed state and the write keeps it so, which lets the
  // one test after the write report both.
  std::ofstream file(path, std::ios::binary);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!file) throw std::runtime_error(path.string() + ": cannot write");
}

// A page as the PNG every build reads (always RGBA: the web build's download stays as it is)
// and, with --raw-pages, as the desktop's copy beside it.
void WritePage(const fs::path& out, const std::string& stem, const Image& image, bool raw,
               bool rgb565 = false) {
  WritePng(out / (stem + ".png"), image);
  if (raw) WriteRawPage(out / (stem + ".rgba"), image, rgb565);
}

// Pages left from an earlier run with more pages would be read as current ones.
void RemoveOldPages(const fs::path& out) {
  for (const auto& entry : fs::directory_iterator(out)) {
    const std::string file = entry.path().filename().string();
    const fs::path extension = entry.path().extension();
    // rfind from position 0 is a test of the prefix. Both the prefix and the extension must match,
    // so atlas.json, which has no dash after "atlas", stays in place until the new index replaces
    // it.
    if ((file.rfind("atlas-", 0) == 0 || file.rfind("font-", 0) == 0) &&
        (extension == ".png" || extension == ".rgba"))
      fs::remove(entry.path());
  }
}

// `steps` is the number of steps in one unit: with 1e4, 0.123456 becomes 1234.56, then 1235, then
// 0.1235.
double Round(double value, double steps) {
  return std::round(value * steps) / steps;
}

// The pictures rasterised at their groups' zooms, flattened and trimmed as pages.json asks.
std::vector<FittedPicture> FitPictures(const std::vector<SvgPicture>& pictures,
                                       const std::vector<const PageGroup*>& groupOf,
                                       const std::vector<Flattened>& flattened, double scale,
                                       const fs::path& workDir) {
  // Filled one zoom at a time, so out of order, but indexed like `pictures`; the loops below and
  // main rely on sharing that index.
  std::vector<FittedPicture> fitted(pictures.size());
  std::vector<double> zooms;
  // Collects the distinct zooms, because a call of RasterisePictures takes one scale for all its
  // pictures: groups at 1, 0.5 and 1 need two calls. Exact comparison of doubles works here since
  // both sides are the groups' own unchanged values.
  for (const PageGroup* group : groupOf)
    if (std::find(zooms.begin(), zooms.end(), group->scale) == zooms.end())
      zooms.push_back(group->scale);
  for (const double zoom : zooms) {
    std::vector<SvgPicture> some;
    std::vector<std::size_t> which;
    for (std::size_t i = 0; i < pictures.size(); ++i)
      if (groupOf[i]->scale == zoom) {
        some.push_back(pictures[i]);
        which.push_back(i);
      }
    // The two zooms multiply: at a --scale of 2, a group kept at 0.5 is rasterised at 1.
    std::vector<Image> images = RasterisePictures(some, scale * zoom, workDir);
    // `which` leads from the k-th image of this zoom back to its picture's own index.
    for (std::size_t k = 0; k < which.size(); ++k)
      fitted[which[k]] = {std::move(images[k]), some[k].pivotX, some[k].pivotY};
  }
  // Every zoom is given the same work folder, so it goes only after the last one.
  fs::remove_all(workDir);
  // Flattening comes before trimming, while both pictures still have the size they were rasterised
  // at.
  for (const Flattened& f : flattened) {
    const std::string names = pictures[f.over].name + " onto " + pictures[f.under].name;
    // At different zooms the pixels of the two pictures would not cover the same area, so the pair
    // is refused before any pixel is touched.
    if (groupOf[f.over]->scale != groupOf[f.under]->scale)
      throw std::runtime_error("flattening " + names + ": the two are kept at other scales");
    try {
      FlattenOnto(fitted[f.under], fitted[f.over]);
    } catch (const std::runtime_error& error) {
      // Rethrown with both names, since the inner error is raised where only the two images are
      // known.
      throw std::runtime_error("flattening " + names + ": " + error.what());
    }
  }
  // A clear picture is not trimmed; main gives it a width and height of 0 in the index instead.
  for (std::size_t i = 0; i < pictures.size(); ++i)
    if (groupOf[i]->trim && !fitted[i].clear) TrimClearBorder(fitted[i]);
  return fitted;
}

}  // namespace

int main(int argc, char** argv) try {
  CLI::App app{"Rasterise SVG pictures into texture atlases"};
  fs::path out;
  double scale = 1.0;
  int pageSize = 2048;
  std::vector<std::string> fontTexts;
  fs::path glyphsFile;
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
  app.add_option("--glyphs", glyphsFile,
                 "the characters every font holds (glyphs.json); needed with --font")
      ->check(CLI::ExistingFile);
  app.add_option("--groups", groupsFile,
                 "which pictures share pages, by the scene that draws them (pages.json)")
      ->check(CLI::ExistingFile);
  app.add_flag("--raw-pages", rawPages,
               "also write each page as uncompressed RGBA (atlas-N.rgba) for the desktop game");
  app.add_option("inputs", inputs, "SVG files or folders searched recursively for *.svg")
      ->required();
  CLI11_PARSE(app, argc, argv);

  std::vector<SvgPicture> pictures;
  for (const fs::path& file : CollectSvgFiles(inputs)) pictures.push_back(ReadSvgPicture(file));
  if (pictures.empty()) throw std::runtime_error("no SVG pictures found in the inputs");
  CheckUniqueNames(pictures);
  std::vector<FontRequest> fonts(fontTexts.size());
  std::transform(fontTexts.begin(), fontTexts.end(), fonts.begin(), ParseFontRequest);
  if (!fonts.empty() && glyphsFile.empty())
    throw std::runtime_error("--font needs --glyphs, the file naming the characters to hold");

  std::vector<PageGroup> groups;
  std::vector<Flattened> flattened;
  if (groupsFile.empty()) {
    groups.push_back({});
    for (std::size_t i = 0; i < pictures.size(); ++i) groups.back().pictures.push_back(i);
  } else {
    groups = ReadPageGroups(groupsFile, pictures);
    flattened = ReadFlattened(groupsFile, pictures);
  }
  std::vector<const PageGroup*> groupOf(pictures.size());
  for (const PageGroup& group : groups)
    for (const std::size_t i : group.pictures) groupOf[i] = &group;

  fs::create_directories(out);
  const std::vector<FittedPicture> fitted =
      FitPictures(pictures, groupOf, flattened, scale, out / ".raster");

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
      groupImages.push_back(fitted[i].image);
      names.push_back(pictures[i].path.string());
    }
    const PackResult packed = PackImages(groupImages, names, pageSize, 1);
    for (const Image& page : packed.pages) {
      const std::string stem = "atlas-" + std::to_string(pageCount++);
      WritePage(out, stem, page, rawPages, group.rgb565);
      index["pages"].push_back(stem + ".png");
      if (rawPages) index["rawPages"].push_back(stem + ".rgba");
      nlohmann::json use = {{"scene", group.scene}, {"whenDrawn", group.whenDrawn}};
      if (group.scale != 1) use["scale"] = group.scale;
      index["pageUse"].push_back(use);
    }
    for (std::size_t k = 0; k < group.pictures.size(); ++k) {
      const FittedPicture& picture = fitted[group.pictures[k]];
      Placement at = packed.placements[k];
      at.page += pageCount - static_cast<int>(packed.pages.size());
      // The index counts in pixels of the atlas's zoom; the page's own are `scale` of those.
      const auto full = [&](int pagePixels) {
        return static_cast<int>(std::lround(pagePixels / group.scale));
      };
      const double digits = group.trim ? 1e6 : 1e4;  // a cut picture's pivot lies anywhere
      const SvgPicture& svg = pictures[group.pictures[k]];
      nlohmann::json& entry = entries[svg.name];
      entry = {{"page", at.page},
               {"x", full(at.x)},
               {"y", full(at.y)},
               {"w", picture.clear ? 0 : full(at.w)},
               {"h", picture.clear ? 0 : full(at.h)},
               {"pivot", {Round(picture.pivotX, digits), Round(picture.pivotY, digits)}}};
      // The game sees the whole frame, whatever was cut or zoomed: the picture's size at the
      // atlas's scale with its own pivot, on which the kept pixels' pivot stands.
      const nlohmann::json frame = {
          {"frameW", std::lround(svg.width * scale)},
          {"frameH", std::lround(svg.height * scale)},
          {"framePivot", {Round(svg.pivotX, 1e4), Round(svg.pivotY, 1e4)}}};
      if (frame["frameW"] != entry["w"] || frame["frameH"] != entry["h"] ||
          frame["framePivot"] != entry["pivot"])
        entry.update(frame);
      if (Opaque(picture.image))
        entry["opaque"] = true;
      else if (group.rgb565)
        throw std::runtime_error(svg.name + ": not opaque, on a page kept at 16 bits (rgb565)");
    }
  }
  index["pictures"] = entries;

  if (!fonts.empty()) {
    const FontAtlas fontAtlas = BuildFontAtlas(fonts, ReadGlyphSet(glyphsFile), pageSize);
    WritePng(out / "font-0.png", fontAtlas.field);
    index["fontPage"] = "font-0.png";
    index["fontField"] = {{"onEdge", FieldCode::onEdge}, {"perPixel", fontAtlas.code.perPixel()}};
    // The desktop's renderer has no shader to read a field with: it maps the coverage.
    if (rawPages) {
      WriteRawPage(out / "font-0.rgba", fontAtlas.coverage, false);
      index["rawFontPage"] = "font-0.rgba";
    }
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
  return 0;
} catch (const std::exception& error) {
  std::cerr << "korvane-atlas: error: " << error.what() << '\n';
  return 1;
}
