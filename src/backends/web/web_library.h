#pragma once
// The page's services the game reaches from C++ (their JavaScript is in web_library.js and,
// for local storage, storage_library.js): local storage, WebAudio and the page's own state.
#include <string>
#include <string_view>
#include <vector>

namespace korvane::web {

// Keys given are printable ASCII. Writes are refused while another tab owns the progress.
bool StorageAvailable();
bool StorageOwned();
// Every key starting with `prefix` that is printable ASCII, the only keys a store writes.
std::vector<std::string> StorageKeys(std::string_view prefix);
// Moves every other key starting with `prefix` to a free name `base` or `base-n`.
struct OddKey {
  std::string shown;  // the key as JSON text, cut at 80 characters
  std::string aside;  // where it went, or "" when storage refused
};
std::vector<OddKey> StorageSetAsideOddKeys(std::string_view prefix, const std::string& base);
bool StorageHas(const std::string& key);
// "" when absent; characters outside printable ASCII and '\n' read as '?', a value over a
// megabyte as "?".
std::string StorageGet(const std::string& key);
bool StorageSet(const std::string& key, const std::string& value);  // false when refused
// Whether `characters` more (keys and values together) fit in storage now: a probe entry that
// size is written and removed again, so that a commit is refused before it writes anything.
bool StorageRoom(std::size_t characters);
void StorageRemove(const std::string& key);
// Moves the entry to a free name `base` or `base-n` and returns it; "" when refused.
std::string StorageKeepAside(const std::string& key, const std::string& base);

// Audio voices by channel id; a clip is known by name once added.
void AudioAddClip(const std::string& name, const float* samples, int count, int sampleRate);
void AudioPlay(int channel, const std::string& clip, bool loop, bool muted, float volume);
void AudioOneShot(int channel, const std::string& clip, bool muted, float volume);
void AudioStop(int channel);
void AudioMute(int channel, bool muted);
void AudioLoop(int channel, bool loop);

// The page: how far start-up is (0 to 1, for its loading bar); the game is ready for the first
// tap; the game's view is covered (a phone held upright), so the game waits; the scene now
// shown (a battle keeps the screen awake).
void PageProgress(float done);
void PageReady();
bool PageCovered();
void PageScene(const std::string& scene);
void PageAnnounce(const std::string& text);  // read to screen readers
// This browser lacks what the game needs: the page says so in the words of the page text `why`
// (a key of the text tables, content/text/), with no retry.
void PageCannotPlay(const std::string& why);
// The browser's preferred languages (navigator.languages), best first.
std::vector<std::string> PageLanguages();

}  // namespace korvane::web
