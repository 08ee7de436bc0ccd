#pragma once
// Content: the content folder and its override folder (a file there replaces the same-named
// content file), JSON tables, and the shared pictures and sound clips by name.
//
// Pictures and clips are kept in node-based maps, so the pointers components hold stay valid
// for the life of the Assets. An unknown name gets a placeholder (a picture without pixels, a
// silent clip of 1 s), logged once, so headless runs work without atlases or sounds; loading
// an index later fills the same placeholder in place.
#include <filesystem>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio.h"
#include "platform/content_reader.h"
#include "platform/picture.h"
#include "platform/text_measure.h"

namespace korvane {

struct AssetsDef {
  std::filesystem::path content;    // the content folder
  std::filesystem::path overrides;  // files here replace same-named content files; may be empty
};

class Assets {
 public:
  Assets() = default;  // no folders: every picture and sound is a placeholder
  explicit Assets(AssetsDef def) : def_(std::move(def)) {}

  // Where a content file is read from: the override's file when it has one. Absolute paths
  // are taken as they are.
  std::filesystem::path Resolve(std::string_view relativePath) const;
  ContentDocument Open(std::string_view relativePath) const;     // throws ContentError
  nlohmann::json LoadJson(std::string_view relativePath) const;  // throws ContentError

  const Picture* GetPicture(std::string_view name);  // a placeholder when unknown
  // The picture a content file names at `name` (a non-empty string). With an atlas loaded, a
  // name it lacks is a ContentError naming the file and the place; without one, a placeholder.
  const Picture* PictureNamedBy(const ContentReader& name);
  const Picture* AddPicture(Picture picture);  // replaces a same-named one in place
  // Reads an atlas index ({"pages": [...], "pictures": {name: {page, x, y, w, h, pivot}}}); a
  // picture whose w x h pixels are the part kept of a larger frame also has frameW, frameH and
  // framePivot. On failure nothing changes and `error` holds the ContentError's message.
  bool LoadAtlasIndex(std::string_view relativePath, std::string& error);
  const std::vector<std::filesystem::path>& atlasPages() const { return pages_; }
  // The widths of texts in the atlas's glyph faces; nothing loaded without an atlas's "fonts".
  const TextMeasure& textMeasure() const { return textMeasure_; }

  const SoundClip* GetSound(std::string_view name);  // a placeholder when unknown
  const SoundClip* AddSound(SoundClip clip);         // replaces a same-named one in place
  // Reads a sound index: [{name, file, length, loop}, ...], or the same list as {"sounds": [...]};
  // on failure nothing changes and `error` holds the ContentError's message.
  bool LoadSoundIndex(std::string_view relativePath, std::string& error);

 private:
  AssetsDef def_;
  std::map<std::string, Picture, std::less<>> pictures_;
  std::map<std::string, SoundClip, std::less<>> sounds_;
  std::vector<std::filesystem::path> pages_;
  TextMeasure textMeasure_;
};

}  // namespace korvane
