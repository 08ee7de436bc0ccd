/*
 * Finds content files and keeps the pictures and sounds read from them in tables by name. Resolve
 * picks the file, Open reads it, and the two index loaders gather everything in local lists before
 * they change a table. Entries are updated in place and not removed here, so a pointer handed out
 * earlier shows the new data after a reload. A name that is missing gets a placeholder entry,
 * which a later load can fill.
 */
#include "platform/assets.h"

#include "platform/content_file.h"
#include "platform/log.h"

namespace korvane {

namespace fs = std::filesystem;

namespace {

// The placeholder is stored under the missing name, so the line is logged once per name and later
// calls return the same pointer. If Replace gets an item of that name afterwards, holders of the
// pointer see it.
template <class T>
const T* Named(std::map<std::string, T, std::less<>>& table, std::string_view name,
               std::string_view stand_in) {
  if (auto it = table.find(name); it != table.end()) return &it->second;
  Log::Write(std::string(stand_in) + " stands in for \"" + std::string(name) +
             "\", which the loaded content does not have");
  T placeholder;
  placeholder.name = std::string(name);
  return &table.emplace(std::string(name), std::move(placeholder)).first->second;
}

template <class T>
const T* Replace(std::map<std::string, T, std::less<>>& table, T item) {
  auto [it, fresh] = table.try_emplace(item.name);
  it->second = std::move(item);  // in place, so pointers handed out already see the new one
  return &it->second;
}

// Runs a whole index read; on a ContentError nothing has been committed.
template <class Read>
bool Loading(std::string& error, Read&& read) {
  // Only a ContentError becomes a message and false; other exceptions pass through to the caller.
  try {
    read();
    return true;
  } catch (const ContentError& e) {
    error = e.what();
    return false;
  }
}

}  // namespace

// An absolute path is used as it is. Otherwise a regular file at the same relative path under the
// overrides folder wins over the one in the content folder. The error code form keeps a failed
// check from throwing, and the content folder is used then.
fs::path Assets::Resolve(std::string_view relativePath) const {
  fs::path relative(relativePath);
  if (relative.is_absolute()) return relative;
  if (!def_.overrides.empty()) {
    fs::path replaced = def_.overrides / relative;
    std::error_code ec;
    if (fs::is_regular_file(replaced, ec)) return replaced;
  }
  return def_.content / relative;
}

ContentDocument Assets::Open(std::string_view relativePath) const {
  return ReadContentFile(Resolve(relativePath));
}

nlohmann::json Assets::LoadJson(std::string_view relativePath) const {
  return Open(relativePath).data;
}

const Picture* Assets::GetPicture(std::string_view name) {
  return Named(pictures_, name, "a blank picture");
}

const Picture* Assets::PictureNamedBy(const ContentReader& name) {
  const std::string text = name.AsString(1);
  // Once an atlas is loaded, an unknown name or an entry without a page is an error at its place
  // in the file. Before that there is nothing to check against, and GetPicture may supply a
  // placeholder.
  if (!pages_.empty()) {
    const auto it = pictures_.find(text);
    if (it == pictures_.end() || it->second.page < 0)
      name.Fail("the name of a picture in the atlas");
  }
  return GetPicture(text);
}

const Picture* Assets::AddPicture(Picture picture) {
  return Replace(pictures_, std::move(picture));
}

const SoundClip* Assets::GetSound(std::string_view name) {
  return Named(sounds_, name, "a silent clip of 1 s");
}

const SoundClip* Assets::AddSound(SoundClip clip) {
  return Replace(sounds_, std::move(clip));
}

bool Assets::LoadAtlasIndex(std::string_view relativePath, std::string& error) {
  return Loading(error, [&] {
    const ContentDocument doc = Open(relativePath);
    const ContentReader root = doc.root();
    const fs::path folder = fs::path(relativePath).parent_path();
    const ContentReader pageList = root.Array("pages", 1);
    std::vector<fs::path> pages;
    // Page names are relative to the index's own folder, and each goes through Resolve, so a
    // single page can be overridden.
    for (size_t i = 0; i < pageList.size(); ++i)
      pages.push_back(Resolve((folder / pageList.At(i).AsString(1)).string()));
    std::vector<Picture> pictures;
    root.Object("pictures").ForEachMember([&](const std::string& name, const ContentReader& r) {
      Picture p;
      p.name = name;
      // With two pages, only 0 and 1 are accepted.
      p.page = r.Int("page", 0, static_cast<int>(pages.size()) - 1);
      p.x = r.Int("x", 0);
      p.y = r.Int("y", 0);
      p.width = r.Int("w", 0);
      p.height = r.Int("h", 0);
      const ContentReader pivot = r.Array("pivot", 2);
      p.pivotX = pivot.At(0).AsFloat();
      p.pivotY = pivot.At(1).AsFloat();
      if (r.Has("frameW")) {  // the pixels above are the part kept of a larger frame
        // The kept size and pivot must be saved before the frame's values overwrite them. For w
        // 20, h 30 and a 64 by 64 frame, kept holds 20 by 30 while width and height become 64.
        p.kept = Picture::Kept{p.width, p.height, p.pivotX, p.pivotY};
        p.width = r.Int("frameW", 1);
        p.height = r.Int("frameH", 1);
        const ContentReader framePivot = r.Array("framePivot", 2);
        p.pivotX = framePivot.At(0).AsFloat();
        p.pivotY = framePivot.At(1).AsFloat();
      }
      p.opaque = r.Has("opaque") && r.Bool("opaque");
      pictures.push_back(std::move(p));
    });
    TextMeasure measure;
    if (root.Has("fonts")) measure.Load(root.Object("fonts").json());
    // Members change only from here on, after all the reading that can fail.
    pages_ = std::move(pages);
    textMeasure_ = std::move(measure);
    for (Picture& p : pictures) Replace(pictures_, std::move(p));
  });
}

bool Assets::LoadSoundIndex(std::string_view relativePath, std::string& error) {
  return Loading(error, [&] {
    const ContentDocument doc = Open(relativePath);
    const ContentReader root = doc.root();
    // Accepts either an object with a "sounds" list or a bare list.
    const ContentReader list = root.json().is_object() ? root.Array("sounds") : root.AsArray();
    const fs::path folder = fs::path(relativePath).parent_path();
    std::vector<SoundClip> clips;
    for (size_t i = 0; i < list.size(); ++i) {
      const ContentReader entry = list.At(i);
      SoundClip clip;
      clip.name = entry.String("name", 1);
      // Names must differ within this file; a sound loaded earlier under the same name is replaced
      // below.
      for (const SoundClip& earlier : clips)
        if (earlier.name == clip.name) entry.Member("name").Fail("a name not used before");
      // The choice between override and content file is made now and stored with the clip.
      clip.file = Resolve((folder / entry.String("file", 1)).string()).string();
      clip.length = entry.Float("length", 0);
      clip.loop = entry.Bool("loop");
      clips.push_back(std::move(clip));
    }
    for (SoundClip& clip : clips) Replace(sounds_, std::move(clip));
  });
}

}  // namespace korvane
