// Reading animation clips from content; playing them is in animator.cpp.
#include <algorithm>
#include <utility>

#include "platform/animator.h"
#include "platform/assets.h"
#include "platform/content_reader.h"
#include "platform/engine.h"
#include "platform/internal/animator.h"

namespace korvane {

namespace {

// ---- Reading clips -----------------------------------------------------------------------

// A picture named by a key, looked up once the whole file has been read.
struct PendingPicture {  // a key whose picture is looked up once the whole file is read
  // Positions in the file's order, which hold because AddClip sorts keys only after the pictures
  // are filled in. Pointers would break, as the lists of clips, tracks and keys still grow while
  // reading.
  size_t clip, track, key;
};

// The name must match exactly, including its case.
AnimatedProperty ReadProperty(const ContentReader& r) {
  static constexpr std::pair<std::string_view, AnimatedProperty> kNames[] = {
      {"position", AnimatedProperty::Position},
      {"rotation", AnimatedProperty::Rotation},
      {"scale", AnimatedProperty::Scale},
      {"picture", AnimatedProperty::Picture},
      {"active", AnimatedProperty::Active}};
  const std::string name = r.AsString();
  for (const auto& [text, property] : kNames)
    if (name == text) return property;
  r.Fail("one of \"position\", \"rotation\", \"scale\", \"picture\", \"active\"");
}

std::string ReadPath(const ContentReader& r) {
  std::string path = r.AsString();
  // "arm//hand", "/arm" and "arm/" name no part: a slip, not a path.
  if (!path.empty() &&
      (path.front() == '/' || path.back() == '/' || path.find("//") != std::string::npos))
    r.Fail("a path of part names separated by \"/\" (\"\" for the animated object)");
  return path;
}

// Fills the one field of the key that the property uses. A picture's name goes out through
// pictureName instead, as its picture isn't known yet.
void ReadValue(const ContentReader& v, AnimatedProperty property, AnimationKey& key,
               std::string& pictureName) {
  switch (property) {
    case AnimatedProperty::Position:
    case AnimatedProperty::Scale:
      // The size is checked first, so the two reads below always have an element.
      if (!v.exists() || !v.json().is_array() || v.size() != 2) v.Fail("an array [x, y]");
      key.value = {v.At(0).AsFloat(), v.At(1).AsFloat()};
      break;
    case AnimatedProperty::Rotation:
      key.value.x = v.AsFloat();
      break;
    case AnimatedProperty::Picture:
      pictureName = v.AsString(1);
      break;
    case AnimatedProperty::Active:
      key.active = v.AsBool();
      break;
  }
}

// The property is read before the keys because it decides what form each value must have. The clip
// and track numbers are only passed on to the pending pictures.
AnimationTrack ReadTrack(const ContentReader& r, float length, size_t clip, size_t track,
                         std::vector<PendingPicture>& pictures) {
  AnimationTrack t;
  if (r.Has("path")) t.path = ReadPath(r.Member("path"));
  t.property = ReadProperty(r.Member("property"));
  const ContentReader keys = r.Array("keys", 1);
  for (size_t i = 0; i < keys.size(); ++i) {
    const ContentReader k = keys.At(i);
    AnimationKey key;
    // A key may lie anywhere from 0 to the clip's length, both ends included; the order of keys in
    // the file is free, as AddClip sorts them.
    key.time = k.Float("time", 0, length);
    std::string pictureName;
    ReadValue(k.Member("value"), t.property, key, pictureName);
    if (!pictureName.empty()) pictures.push_back({clip, track, i});
    t.keys.push_back(key);
  }
  return t;
}

// Name and length are read without a check for their presence, while loop, tracks and events may
// be left out. The length comes first, as it bounds the times of keys and events.
AnimationClip ReadClip(const ContentReader& r, size_t index,
                       std::vector<PendingPicture>& pictures) {
  AnimationClip clip;
  clip.name = r.String("name", 1);
  clip.origin = r.file() + ": " + r.pointer().to_string();
  const ContentReader length = r.Member("length");
  clip.length = length.AsFloat();
  // Written as a negation so that a NaN, which fails every comparison, is refused as well.
  if (!(clip.length > 0)) length.Fail("a number above 0");
  if (r.Has("loop")) clip.loop = r.Bool("loop");
  if (r.Has("tracks")) {
    const ContentReader tracks = r.Array("tracks");
    // Every animator playing the clip keeps room for its tracks (a boss's copies among them): a
    // rig's 64 parts with a few properties each is far more than any clip animates.
    constexpr size_t kMostTracks = 256;
    if (tracks.size() > kMostTracks)
      tracks.Fail("at most " + std::to_string(kMostTracks) + " tracks");
    for (size_t i = 0; i < tracks.size(); ++i)
      clip.tracks.push_back(ReadTrack(tracks.At(i), clip.length, index, i, pictures));
  }
  if (r.Has("events")) {
    const ContentReader events = r.Array("events");
    for (size_t i = 0; i < events.size(); ++i) {
      const ContentReader e = events.At(i);
      // The event's ticks stay 0 until AddClip works them out.
      clip.events.push_back({e.Float("time", 0, clip.length), e.String("method", 1)});
    }
  }
  return clip;
}

}  // namespace

// ---- Animations --------------------------------------------------------------------------

void Animations::AddClip(AnimationClip clip) {
  // The sorts are stable, so events at the same time fire in file order. Of two keys at the same
  // time the later one in the file holds from that moment, because ApplyPose takes the last key
  // not after t.
  auto byTime = [](const auto& x, const auto& y) { return x.time < y.time; };
  std::stable_sort(clip.events.begin(), clip.events.end(), byTime);
  for (AnimationTrack& t : clip.tracks) std::stable_sort(t.keys.begin(), t.keys.end(), byTime);
  // Ticks once here rather than at every frame of every animator.
  for (AnimationEvent& e : clip.events) e.ticks = SecondsToTicks(e.time);
  // At least one tick, because Advance subtracts the length from the remaining time until less
  // than one cycle is left; a length of 0 would keep a looping clip there forever.
  clip.lengthTicks = std::max<Ticks>(SecondsToTicks(clip.length), 1);
  Clips& s = *clips_;
  auto it = s.clips.find(clip.name);
  if (it != s.clips.end()) {
    // Assigned in place, so animators that hold a pointer to this clip go on with the new
    // contents.
    it->second = std::move(clip);
    ++s.generation;  // its tracks may name other parts now
    return;
  }
  // The name is copied first because the clip, which is moved into the map, keeps its own.
  std::string name = clip.name;
  s.clips.emplace(std::move(name), std::move(clip));
}

const AnimationClip* Animations::FindClip(std::string_view name) const {
  return clips_->FindClip(name);
}

const AnimationClip* Animations::Clips::FindClip(std::string_view name) const {
  auto it = clips.find(name);
  return it == clips.end() ? nullptr : &it->second;
}

// Works in three steps: read all clips into a local list, fill in their pictures, then add them.
// Failures are thrown as ContentError in the first two steps, before the registry is touched.
bool Animations::LoadClipsFromJson(const nlohmann::json& doc, std::string_view fileName,
                                   std::string& error) {
  const std::string file(fileName);
  std::vector<AnimationClip> read;
  std::vector<PendingPicture> pictures;
  try {
    const ContentReader root(doc, file);
    const ContentReader list = doc.is_array() ? root : root.Array("clips");
    for (size_t i = 0; i < list.size(); ++i) {
      const ContentReader entry = list.At(i);
      read.push_back(ReadClip(entry, i, pictures));
      // Only names within this file must differ; a clip already loaded under the same name is
      // replaced by AddClip.
      for (size_t j = 0; j < i; ++j)
        if (read[j].name == read[i].name)
          entry.Member("name").Fail("a clip name not used before in the file");
    }
    Assets& assets = Engine::Get().assets();
    for (const PendingPicture& p : pictures) {
      // Walks the document again to the key's value, so that a failed lookup can be reported at
      // that place in the file.
      const ContentReader value =
          list.At(p.clip).Member("tracks").At(p.track).Member("keys").At(p.key).Member("value");
      read[p.clip].tracks[p.track].keys[p.key].picture = assets.PictureNamedBy(value);
    }
  } catch (const ContentError& e) {
    error = e.what();
    return false;
  }
  for (AnimationClip& clip : read) AddClip(std::move(clip));
  return true;
}

}  // namespace korvane
